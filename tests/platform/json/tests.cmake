korvel_test(platform/json DEPS korvel_platform_json)
