%T : "t" = { "a" str(0,4)
CR
