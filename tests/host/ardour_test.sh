#!/usr/bin/env bash
# Ardour 7.3, the DAW Debian ships, run headless through its Lua session tool (ardour7-lua) on a
# private JACK server with the dummy driver, with both builds of the plug-in:
#   - LV2: a new instance lists the 22 parameters with their real starting values (wet gain at
#     0.85, not 0); values set in a session come back when the session is reopened.
#   - VST3: the 22 parameters are listed, Grain Window among them; loading a preset returns
#     (the framework's wrapper used to call back into the host from inside setComponentState,
#     which hangs Ardour 7.3 for good). That the preset's values then reach the host is checked
#     by torvane-vst3-state-host, which waits for them without Ardour's own parameter queue.
# Usage: ardour_test.sh PATH/TO/Torvane.lv2 PATH/TO/Torvane.vst3
set -euo pipefail
lv2_bundle=$(cd "$1" && pwd)
vst3_bundle=$(cd "$2" && pwd)
command -v ardour7-lua > /dev/null || { echo "FAIL: ardour7-lua is missing (tools/setup.sh installs it)"; exit 1; }
# shellcheck source=editor_host.sh
source "$(dirname "$0")/editor_host.sh"
work=$(mktemp -d)
cleanup() {
  stop_started
  [ -n "${TORVANE_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: Ardour's configuration, plug-in cache and the VST3 search path (~/.vst3).
export HOME="$work/home"
mkdir -p "$HOME/.vst3"
ln -s "$vst3_bundle" "$HOME/.vst3/Torvane.vst3"
export LV2_PATH="$(dirname "$lv2_bundle"):/usr/lib/lv2:/usr/local/lib/lv2"
start_private_jack "$work" 48000 1024

cat > "$work/common.lua" <<'LUA'
io.stdout:setvbuf ("no")
names = { "Dry Signal Gain", "Wet Signal Gain", "Grain Length", "Grain Density", "Grain Window", "Freeze",
  "LFO 1 Rate", "LFO 1 Sync Rate", "LFO 1 Sync", "LFO 1 Phase", "LFO 1 Waveform", "LFO 2 Rate", "LFO 2 Sync Rate",
  "LFO 2 Sync", "LFO 2 Phase", "LFO 2 Waveform", "Position Offset", "Gain Offset", "Pan Offset", "Reverse Offset",
  "Pitch Offset", "Feedback Offset" }

-- The plug-in's input controls by label: control number (counting output controls too, as
-- Ardour's Lua API does) and value.
function controls (proc)
  local plug = proc:to_insert ():plugin (0)
  local found, n = {}, 0
  for j = 0, plug:parameter_count () - 1 do
    if plug:parameter_is_control (j) then
      if plug:parameter_is_input (j) then
        found[plug:parameter_label (j)] = { n = n, value = ARDOUR.LuaAPI.get_processor_param (proc, n, true) }
      end
      n = n + 1
    end
  end
  return found
end

function check (condition, message)
  if not condition then print ("FAIL: " .. message); os.exit (1) end
end

function expect_all (found, format)
  for _, name in ipairs (names) do check (found[name] ~= nil, format .. ": Ardour does not list " .. name) end
  print (format .. ": Ardour lists all 22 parameters")
end
LUA

cat > "$work/create.lua" <<LUA
dofile ("$work/common.lua")
AudioEngine:set_backend ("JACK", "", "")
local s = create_session ("$work/session", "session", 48000)
check (s ~= nil, "no session")
local function add (id, kind, name)
  local track = s:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  local proc = ARDOUR.LuaAPI.new_plugin (s, id, kind, "")
  check (not proc:isnil (), name .. ": Ardour does not find the plug-in")
  track:add_processor_by_index (proc, 0, nil, true)
  return proc
end

local lv2 = add ("https://torvane.audio/plugins/torvane", ARDOUR.PluginType.LV2, "lv2")
local found = controls (lv2)
expect_all (found, "LV2")
check (math.abs (found["Wet Signal Gain"].value - 0.85) < 1e-4, "LV2: wet gain starts at " .. found["Wet Signal Gain"].value)
check (math.abs (found["Grain Length"].value - 24 / 49) < 1e-4, "LV2: grain length starts at " .. found["Grain Length"].value)
print ("LV2: a new instance shows its real values (wet gain " .. found["Wet Signal Gain"].value .. ")")
ARDOUR.LuaAPI.set_processor_param (lv2, found["Grain Length"].n, 0.25)
ARDOUR.LuaAPI.set_processor_param (lv2, found["Grain Window"].n, 3)
ARDOUR.LuaAPI.set_processor_param (lv2, found["Freeze"].n, 1)

local vst3 = add ("Torvane", ARDOUR.PluginType.VST3, "vst3")
expect_all (controls (vst3), "VST3")
local plug = vst3:to_insert ():plugin (0)
plug:save_preset ("saved")
local preset = plug:preset_by_label ("saved")
check (preset ~= nil, "VST3: the preset was not saved")
plug:load_preset (preset)
print ("VST3: loading a preset returned")

s:save_state ("", false, false, false, false, false)
close_session ()
LUA

cat > "$work/reopen.lua" <<LUA
dofile ("$work/common.lua")
AudioEngine:set_backend ("JACK", "", "")
local s = load_session ("$work/session", "session")
check (s ~= nil, "the session does not reopen")
local route = s:route_by_name ("lv2")
local found = controls (route:nth_plugin (0))
check (math.abs (found["Grain Length"].value - 0.25) < 1e-4, "LV2: grain length reopens as " .. found["Grain Length"].value)
check (found["Grain Window"].value == 3 and found["Freeze"].value == 1, "LV2: window or freeze lost on reopening")
print ("LV2: the values set come back when the session reopens")
close_session ()
LUA

# Ardour finds a VST3 in its cache, which its scanner writes (the application runs it when asked
# to look for new plug-ins; the session tool does not).
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Torvane.vst3" \
  > "$work/scan.log" 2>&1 || { cat "$work/scan.log"; fail "Ardour's VST3 scanner cannot index the plug-in"; }

for step in create reopen; do
  timeout 120 ardour7-lua "$work/$step.lua" > "$work/$step.log" 2>&1 || true
  grep -E '^(LV2|VST3|FAIL)' "$work/$step.log" || true
  grep -q '^FAIL' "$work/$step.log" && exit 1
  [ "$step" = create ] && { grep -q 'loading a preset returned' "$work/create.log" \
    || { tail -n 20 "$work/create.log"; fail "Ardour did not get through the session (hung or crashed)"; }; }
done
grep -q 'come back when the session reopens' "$work/reopen.log" || { tail -n 20 "$work/reopen.log"; fail "the session did not reopen"; }
echo "PASS"
