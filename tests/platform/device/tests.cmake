korvel_test(platform/device DEPS korvel_platform_device)
