# Its own program: the counting operator new below replaces the global one for this binary only.
korvel_test(alloc DEPS korvel_scenes korvel_engine_tween)
