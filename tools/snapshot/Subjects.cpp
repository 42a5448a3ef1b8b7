/*
 * Builds the table that pairs a name and a picture size with a way to create the view. Entries
 * written out here hold a factory lambda, so listing them constructs none of their components;
 * that waits until make is called. The preset entries come from helper functions that return a
 * finished subject.
 */
#include "Subject.h"

#include "BrandSheet.h"
#include "ControlSheet.h"
#include "EditorSheet.h"
#include "GateMeterSheet.h"
#include "KitSheet.h"
#include "MouthSheet.h"
#include "PresetSheet.h"
#include "StageSheet.h"
#include "WidgetSheet.h"

namespace wender::snapshot
{

std::vector<Subject> allSubjects()
{
    // Sizes come from each sheet's own constants, so table and sheet can't drift apart. One class
    // may appear under several names: the three editor entries differ only in their constructor
    // arguments, which the lambdas fix.
    return {
        { "kit", KitSheet::width, KitSheet::height, [] { return std::make_unique<KitSheet>(); } },
        { "widgets", WidgetSheet::width, WidgetSheet::height, [] { return std::make_unique<WidgetSheet>(); } },
        { "controls", ControlSheet::width, ControlSheet::height, [] { return std::make_unique<ControlSheet>(); } },
        { "brand", BrandSheet::width, BrandSheet::height, [] { return std::make_unique<BrandSheet>(); } },
        { "gate-meter", GateMeterSheet::width, GateMeterSheet::height,
          [] { return std::make_unique<GateMeterSheet>(); } },
        { "mouth", MouthSheet::width, MouthSheet::height, [] { return std::make_unique<MouthSheet>(); } },
        presetBrowserSubject ("grouped"),
        presetBrowserSubject ("scrolled"),
        presetBrowserSubject ("midi"),
        presetBrowserSubject ("search"),
        presetBrowserSubject ("no-match"),
        presetBrowserSubject ("trying"),
        presetBrowserSubject ("loaded"),
        presetBrowserSubject ("hover-tile"),
        presetBrowserSubject ("hover-category"),
        presetFieldSubject(),
        { "stage", StageSheet::width, StageSheet::height, [] { return std::make_unique<StageSheet>(); } },
        { "editor", EditorSheet::width, EditorSheet::height, [] { return std::make_unique<EditorSheet> (false); } },
        { "editor-midi", EditorSheet::width, EditorSheet::height, [] { return std::make_unique<EditorSheet> (true); } },
        { "editor-listening", EditorSheet::width, EditorSheet::height,
          [] { return std::make_unique<EditorSheet> (false, true); } },
    };
}

} // namespace wender::snapshot
