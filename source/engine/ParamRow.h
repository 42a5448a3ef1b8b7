#pragma once

#include "ParamRange.h"

#include <array>
#include <cstddef>

namespace wender
{
/** Text helpers usable at compile time, for checks on the table and lists read from it. */
namespace literals
{
constexpr bool same (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool startsWith (const char* text, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++text)
        if (*text != *prefix)
            return false;
    return true;
}

constexpr std::size_t length (const char* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}
} // namespace literals

/** What a host is given: a continuous value, a switch, a list of names, or whole steps. */
enum class ParamKind : int
{
    real,
    toggle,
    choice,
    integer
};

/** How a value is shown: as the host library shows it, through the row's mapped range, or as a
    number and the row's label. */
enum class ParamText : int
{
    own,
    mapped,
    labelled
};

/** A choice's names, in value order. */
struct ParamLabels
{
    const char* const* items = nullptr;
    int count = 0;
};

/** Everything a host and the engine know of one parameter. */
struct ParamRow
{
    int index = -1; // its ParamIndex, so the table can be checked against the enum's order
    const char* id = "";
    const char* name = "";
    ParamKind kind = ParamKind::real;
    float min = 0.0f;
    float max = 1.0f;
    float step = 0.0f;
    float centre = 0.0f; // the value at the middle of the knob's travel; 0: linear
    float defaultValue = 0.0f;
    ParamText text = ParamText::own;
    const char* label = "";
    Range mapped {}; // what a stored 0..1 value means in its unit, for mapped rows
    ParamLabels choices {};
    int version = 1; // the version hint hosts are given with the identifier
    bool automatable = true;
    bool ofTheSound = true; // false: it belongs to the singer or the routing, and presets keep it

    /** The same row, first published in the given version. */
    constexpr ParamRow since (int firstVersion) const
    {
        auto row = *this;
        row.version = firstVersion;
        return row;
    }

    /** The same row for a setting of the singer or the routing rather than of the sound: presets
        neither set nor reset it, and hosts may not automate it (what it changes, such as the
        latency, cannot follow automation). */
    constexpr ParamRow ofTheSetup() const
    {
        auto row = *this;
        row.automatable = false;
        row.ofTheSound = false;
        return row;
    }
};

template <std::size_t count>
constexpr ParamLabels labelsOf (const char* const (&items)[count])
{
    return { items, (int) count };
}

template <std::size_t count>
constexpr ParamLabels labelsOf (const std::array<const char*, count>& items)
{
    return { items.data(), (int) count };
}

namespace rows
{
/** A control stored from 0 to 1 in fine steps; the engine and the value text read it through range. */
constexpr ParamRow mapped (int index, const char* id, const char* name, Range range, float defaultValue)
{
    ParamRow row;
    row.index = index;
    row.id = id;
    row.name = name;
    row.step = 0.0001f;
    row.defaultValue = defaultValue;
    row.text = ParamText::mapped;
    row.mapped = range;
    return row;
}

/** A value in its own unit, shown with the label; centre, if given, is the value at the knob's middle. */
constexpr ParamRow labelled (int index, const char* id, const char* name, float min, float max, float defaultValue,
                             const char* label, float centre = 0.0f)
{
    ParamRow row;
    row.index = index;
    row.id = id;
    row.name = name;
    row.min = min;
    row.max = max;
    row.step = 0.01f;
    row.centre = centre;
    row.defaultValue = defaultValue;
    row.text = ParamText::labelled;
    row.label = label;
    return row;
}

constexpr ParamRow toggle (int index, const char* id, const char* name, bool on)
{
    ParamRow row;
    row.index = index;
    row.id = id;
    row.name = name;
    row.kind = ParamKind::toggle;
    row.step = 1.0f;
    row.defaultValue = on ? 1.0f : 0.0f;
    return row;
}

constexpr ParamRow choice (int index, const char* id, const char* name, ParamLabels labels, int defaultIndex)
{
    ParamRow row;
    row.index = index;
    row.id = id;
    row.name = name;
    row.kind = ParamKind::choice;
    row.max = (float) (labels.count - 1);
    row.step = 1.0f;
    row.defaultValue = (float) defaultIndex;
    row.choices = labels;
    return row;
}

constexpr ParamRow integer (int index, const char* id, const char* name, int min, int max, int defaultValue)
{
    ParamRow row;
    row.index = index;
    row.id = id;
    row.name = name;
    row.kind = ParamKind::integer;
    row.min = (float) min;
    row.max = (float) max;
    row.step = 1.0f;
    row.defaultValue = (float) defaultValue;
    return row;
}
} // namespace rows
} // namespace wender
