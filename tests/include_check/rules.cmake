# A two-folder table for the include check's own test: simulation may use only
# itself, audio itself and simulation.
set(ONDREL_FOLDERS "simulation;audio")
set(ONDREL_RULE_DIRS "simulation;audio")
set("ONDREL_RULE_simulation/breaks_rule.cpp" "simulation")
set("ONDREL_RULE_audio/keeps_rule.cpp" "audio;simulation")
set("ONDREL_RULE_simulation" "simulation")
set("ONDREL_RULE_audio" "audio;simulation")
