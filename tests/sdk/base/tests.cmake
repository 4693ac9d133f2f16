korvel_test(sdk/base DEPS korvel_sdk_base z)
