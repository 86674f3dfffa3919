# The systemd units of kartoplan-host, the single session and the template of several, made
# from their sources with the sandbox they share. Included at install time (the prefix is known
# only then) and by the unit checks.
function(kartoplan_configure_host_units source_dir bindir out_dir)
    file(READ ${source_dir}/packaging/kartoplan-host-sandbox.in KARTOPLAN_UNIT_SANDBOX)
    string(STRIP "${KARTOPLAN_UNIT_SANDBOX}" KARTOPLAN_UNIT_SANDBOX)
    set(KARTOPLAN_BINDIR ${bindir})
    foreach(unit kartoplan-host.service kartoplan-host@.service)
        configure_file(${source_dir}/packaging/${unit}.in ${out_dir}/${unit} @ONLY)
    endforeach()
endfunction()
