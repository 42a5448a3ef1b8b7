#include "Subject.h"

#include "BrandSheet.h"
#include "ControlSheet.h"
#include "KitSheet.h"
#include "WidgetSheet.h"

namespace wender::snapshot
{

std::vector<Subject> allSubjects()
{
    return {
        { "kit", KitSheet::width, KitSheet::height, [] { return std::make_unique<KitSheet>(); } },
        { "widgets", WidgetSheet::width, WidgetSheet::height, [] { return std::make_unique<WidgetSheet>(); } },
        { "controls", ControlSheet::width, ControlSheet::height, [] { return std::make_unique<ControlSheet>(); } },
        { "brand", BrandSheet::width, BrandSheet::height, [] { return std::make_unique<BrandSheet>(); } },
    };
}

} // namespace wender::snapshot
