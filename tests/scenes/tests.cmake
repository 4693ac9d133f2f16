korvel_test(scenes DEPS korvel_scenes)
