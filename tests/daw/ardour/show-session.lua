-- Loads a session and prints the parameter values Ardour shows for the first track's first plug-in.
-- usage: show-session.lua DIR NAME
local dir, name = arg[1], arg[2]
dofile (string.gsub (debug.getinfo (1, "S").source, "^@(.*/).*$", "%1") .. "common.lua")

open (dir, name)
local insert, plugin = wender ()
printParameters (insert, plugin)
close_session ()
print ("wender: done")
