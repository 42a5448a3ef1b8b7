/*
 * Turns the command line into a RenderOptions value or a one-line error, stopping at the first
 * problem. One pass over the arguments stores the options and sets the file names aside; the
 * checks after it pick the mode, which is listing, key detection, saving a preset or rendering,
 * and decide how many files that mode takes. Whether files, presets and parameter IDs exist is not
 * checked here but left to OfflineRenderer.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace wender
{
namespace
{
// getChildFile returns an absolute path as it is, so only relative names are resolved against the
// working directory.
juce::File fileFromArgument (const juce::String& arg)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (arg);
}

/** A finite number written in full, or nothing. */
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Kept in a variable because end points into its characters after strtod returns.
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12dB" leaves end on the "d" and is
    // refused, as is text with no number at all. It also accepts "inf" and "nan", which the last
    // test rejects.
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (v))
        return std::nullopt;
    return v;
}
} // namespace

juce::String RenderOptions::usage()
{
    return "usage: wender-render [options] [IN.wav] OUT.wav\n"
           "       wender-render [--preset ...] [--set ...] --detect-key IN.wav\n"
           "  --preset NAME|INDEX   start from a factory preset, or a user preset by name\n"
           "  --set ID=VALUE        set a parameter in its own units, or a choice by name (repeatable)\n"
           "  --midi FILE.mid       play the file's notes (Chord and MIDI modes)\n"
           "  --sidechain FILE.wav  feed the sidechain input\n"
           "  --block N             block size (default 512)\n"
           "  --align               drop the latency so the output lines up with the input\n"
           "  --mono                keep a mono input mono (default: mono renders to stereo)\n"
           "  --detect-key IN.wav   listen to the singing as LISTEN does and print the key it decides\n"
           "                        (exit 0), or key=? with the reason and the best guess (exit 2)\n"
           "  --save-preset NAME    save the settings as a user preset (no files needed)\n"
           "  --list-presets        print the factory presets, then the user presets\n"
           "  --list-params         print the parameters with their choices or ranges and defaults\n"
           "Without IN the built-in demo phrase is rendered.";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions o;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        // A reference to this element, not to args[i] as it changes: after needsValue moves i on,
        // a still names the option, which the later comparisons and messages rely on.
        const auto& a = args[i];
        // Takes the next argument whatever it looks like, even if it begins with "--", and steps i
        // past it so that the loop does not read it again as an option or a file.
        const auto needsValue = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
            {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };

        if (a == "--preset" || a == "--save-preset")
        {
            const auto v = needsValue();
            if (! v)
                return std::nullopt;
            (a == "--preset" ? o.preset : o.savePreset) = *v;
            // An empty name would be the same as not giving the option, since savePreset being
            // non-empty is what selects that mode.
            if (a == "--save-preset" && v->trim().isEmpty())
            {
                error = "--save-preset needs a name";
                return std::nullopt;
            }
        }
        else if (a == "--set")
        {
            const auto v = needsValue();
            if (! v)
                return std::nullopt;
            if (! v->containsChar ('='))
            {
                error = "--set needs ID=VALUE, got \"" + *v + "\"";
                return std::nullopt;
            }
            // Splits at the first equals sign, so a value may contain more of them: "x=a=b" gives
            // the ID "x" and the text "a=b".
            const auto id = v->upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = v->fromFirstOccurrenceOf ("=", false, false).trim();
            // Parameter types are not known here, so both the text and the number, if it is one,
            // are kept. A value such as "on" leaves number empty and is matched by name when the
            // settings are applied.
            o.settings.push_back ({ id, valueText, parseNumber (valueText) });
        }
        else if (a == "--detect-key")
        {
            const auto v = needsValue();
            if (! v)
                return std::nullopt;
            o.detectKey = fileFromArgument (*v);
        }
        else if (a == "--midi" || a == "--sidechain")
        {
            const auto v = needsValue();
            if (! v)
                return std::nullopt;
            (a == "--midi" ? o.midi : o.sidechain) = fileFromArgument (*v);
        }
        else if (a == "--block")
        {
            const auto v = needsValue();
            if (! v)
                return std::nullopt;
            const auto n = parseNumber (*v);
            // The range is checked before the cast to int, so the value fits. 512.5 is refused
            // because its floor is 512.
            if (! n || *n < 1.0 || *n > 65536.0 || std::floor (*n) != *n)
            {
                error = "--block needs a whole number from 1 to 65536, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.blockSize = (int) *n;
        }
        else if (a == "--align")
            o.align = true;
        else if (a == "--mono")
            o.mono = true;
        else if (a == "--list-presets")
            o.listPresets = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a.startsWith ("--") && a.length() > 2)
        {
            // A lone "--" or a name with a single dash does not get here and counts as a file
            // name.
            error = "unknown option " + a;
            return std::nullopt;
        }
        else
            positional.add (a);
    }

    // Listing needs no files, so this comes before the checks that would demand an output.
    if (o.listPresets || o.listParams)
        return o;

    if (o.detectKey != juce::File() && o.savePreset.isNotEmpty())
    {
        error = "--detect-key and --save-preset cannot be combined";
        return std::nullopt;
    }

    if (o.detectKey != juce::File())
    {
        if (! positional.isEmpty())
        {
            error = "--detect-key takes no other files, got \"" + positional[0] + "\"";
            return std::nullopt;
        }
        return o;
    }

    if (o.savePreset.isNotEmpty())
    {
        if (! positional.isEmpty())
        {
            error = "--save-preset renders nothing: leave out the files";
            return std::nullopt;
        }
        return o;
    }

    // A single file is the output, and input stays empty to select the demo phrase. With two, the
    // input comes first.
    if (positional.size() == 1)
        o.output = fileFromArgument (positional[0]);
    else if (positional.size() == 2)
    {
        o.input = fileFromArgument (positional[0]);
        o.output = fileFromArgument (positional[1]);
    }
    else
    {
        error = positional.isEmpty() ? "no output file given" : "too many files given";
        return std::nullopt;
    }
    return o;
}
} // namespace wender
