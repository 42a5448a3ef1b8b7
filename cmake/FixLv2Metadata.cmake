# Runs after JUCE writes the LV2 bundle's Turtle files: gives hosts the plug-in's class and a
# maintainer without a mailbox, declares the preset state's program property, and drops the two UI
# entries JUCE lists under the wrong predicate. Usage: cmake -Dbundle=<dir> -P FixLv2Metadata.cmake
if(NOT bundle OR NOT EXISTS "${bundle}/dsp.ttl")
    message(FATAL_ERROR "FixLv2Metadata: no LV2 bundle at '${bundle}'")
endif()

function(_wender_patch file)
    file(READ "${bundle}/${file}" text)
    set(original "${text}")
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE 1 ${last} 2)
        math(EXPR j "${i} + 1")
        string(REPLACE "${ARGV${i}}" "${ARGV${j}}" text "${text}")
    endforeach()
    if(NOT text STREQUAL original)
        file(WRITE "${bundle}/${file}" "${text}")
    endif()
endfunction()

# An empty mailbox resolves to the bundle's own path; the class puts the plug-in under Pitch in hosts.
_wender_patch(dsp.ttl
    "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , lv2:PitchPlugin , doap:Project ;\n"
    "\t\tfoaf:mbox <> ;\n" "")

# The presets store the program in a property of the plug-in's own, which must be declared.
file(READ "${bundle}/manifest.ttl" manifest)
if(NOT manifest MATCHES "the-wender:Program>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property>")
    file(APPEND "${bundle}/manifest.ttl"
        "\n<https://thewender.audio/plugins/the-wender:Program>\n"
        "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
        "\trdfs:label \"Program\" ;\n"
        "\trdfs:comment \"The factory program a preset selects.\" ;\n"
        "\trdfs:range xsd:int .\n")
endif()

# The editor can be resized, and the options interface is extension data, not a host feature.
_wender_patch(ui.ttl
    "\t\tui:noUserResize ,\n" ""
    "\t\topts:interface ,\n\t\topts:options ;" "\t\topts:options ;")
