-- Shared by the session scripts: opening a session on the dummy backend and reading the plug-in.

function open (dir, name)
	AudioEngine:set_backend ("None (Dummy)", "", "")
	AudioEngine:set_sample_rate (48000)
	assert (AudioEngine:start (false) == 0, "the dummy backend did not start")
	assert (load_session (dir, name), "the session did not load")
end

-- The first plug-in of the first track, as insert and plug-in.
function wender ()
	local track
	for t in Session:get_tracks ():iter () do track = track or t end
	assert (track, "the session has no track")
	local processor = track:nth_plugin (0)
	assert (not processor:isnil (), "the track has no plug-in")
	local insert = processor:to_insert ()
	return insert, insert:plugin (0)
end

-- How many presets Ardour lists for the plug-in. Its Lua lists an LV2's presets but not a VST3's
-- programs, which it keeps by URI, so those are counted by URI.
function presetCount (plugin)
	local info = plugin:get_info ()
	if info.type ~= ARDOUR.PluginType.VST3 then
		return info:get_presets (false):size ()
	end
	local n = 0
	for i = 0, 127 do
		if plugin:preset_by_uri (string.format ("VST3-P:%s:%04d", info.unique_id, i)) then n = n + 1 end
	end
	return n
end

function printParameters (insert, plugin)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_input (i) and plugin:parameter_is_control (i) then
			local value = ARDOUR.LuaAPI.get_plugin_insert_param (insert, i, true)
			print (string.format ("param %s=%.6f", plugin:parameter_label (i), value))
		end
	end
end
