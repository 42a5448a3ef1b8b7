-- Creates a 48 kHz session with one audio track of the given width (1 or 2 inputs, 2 outputs) and
-- The Wender in the given format as its first plug-in, then saves it.
-- usage: new-session.lua DIR NAME VST3|LV2 TRACK_CHANNELS
local dir, name, format, channels = arg[1], arg[2], arg[3], tonumber (arg[4])

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_sample_rate (48000)
assert (AudioEngine:start (false) == 0, "the dummy backend did not start")
assert (create_session (dir, name, 48000), "no session")

local tracks = Session:new_audio_track (channels, 2, nil, 1, "Lead", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()
local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
local plugin = ARDOUR.LuaAPI.new_plugin (Session, "The Wender", kind, "")
assert (not plugin:isnil (), "the plug-in was not found")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "the plug-in was not inserted")

local insert = plugin:to_insert ()
print (string.format ("streams %d %d", insert:input_streams ():n_audio (), insert:output_streams ():n_audio ()))
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("wender: done")
