-- Loads a session and exports it twice in one run, as a user bouncing again would, each time
-- through the master bus into its own folder (FOLDER/take1, FOLDER/take2).
-- usage: bounce-twice.lua DIR NAME FOLDER PRESET_ID
local dir, name, folder, preset = arg[1], arg[2], arg[3], arg[4]
dofile (string.gsub (debug.getinfo (1, "S").source, "^@(.*/).*$", "%1") .. "common.lua")

open (dir, name)
for take = 1, 2 do
	local export = Session:simple_export ()
	assert (export:set_preset (preset), "no export preset " .. preset)
	export:set_folder (folder .. "/take" .. take)
	assert (export:check_outputs (), "nothing to export")
	assert (export:run_export (), "the export failed")
end
close_session ()
print ("wender: done")
