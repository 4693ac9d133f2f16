korvel_test(telemetry/stats DEPS korvel_telemetry_stats)
