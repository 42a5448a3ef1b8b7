#pragma once

#include <cmath>

namespace wender
{
/** A sung vowel's reference formants; the class index is the position in vowelReferences. */
struct VowelReference
{
    const char* name;
    double f1;
    double f2;
};

inline constexpr int numVowels = 5;

inline constexpr VowelReference vowelReferences[numVowels] = {
    { "Ah", 730.0, 1090.0 }, { "Eh", 530.0, 1840.0 }, { "Ee", 270.0, 2290.0 },
    { "Oh", 570.0, 840.0 },  { "Oo", 300.0, 870.0 },
};

/** Nearest vowel class by squared log-frequency distance; the earlier class wins ties. */
inline int nearestVowel (double f1, double f2) noexcept
{
    const auto distance = [f1, f2] (const VowelReference& v) {
        const double d1 = std::log (f1 / v.f1);
        const double d2 = std::log (f2 / v.f2);
        return d1 * d1 + d2 * d2;
    };

    const double first = distance (vowelReferences[0]);
    double best = first < 1e9 ? first : 1e9;
    int index = 0;
    for (int i = 1; i < numVowels; ++i)
    {
        const double d = distance (vowelReferences[i]);
        if (d < best)
        {
            best = d;
            index = i;
        }
    }
    return index;
}
} // namespace wender
