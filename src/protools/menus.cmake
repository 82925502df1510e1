# The edit-window popups press their items through the bridge's popup selection.
target_link_libraries(keywren_protools PUBLIC keywren_bridge)
