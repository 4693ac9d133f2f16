korvel_bench(bench_gameserver_messages SOURCES gameserver/bench_messages.cpp DEPS korvel_gameserver_messages)
korvel_bench(bench_gameserver_room SOURCES gameserver/bench_room_drain.cpp DEPS korvel_gameserver_room)
korvel_bench(bench_gameserver_connection SOURCES gameserver/bench_connection.cpp DEPS korvel_gameserver_client
             korvel_test_gameserver korvel_telemetry_stats korvel_test_support)
