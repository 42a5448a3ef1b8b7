-- Loads a session, picks a preset from Ardour's list for the first track's first plug-in, prints
-- how many presets the list holds and the parameter values Ardour shows, and saves the session.
-- usage: set-preset.lua DIR NAME PRESET
local dir, name, label = arg[1], arg[2], arg[3]
dofile (string.gsub (debug.getinfo (1, "S").source, "^@(.*/).*$", "%1") .. "common.lua")

open (dir, name)
local insert, plugin = wender ()
print (string.format ("presets %d", presetCount (plugin)))
local preset = plugin:preset_by_label (label)
assert (preset, "no preset named " .. label)
assert (plugin:load_preset (preset), "the preset did not load")
printParameters (insert, plugin)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("wender: done")
