%T : "tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt" = { str(0,500) "x" str(1,60000) CR CR strd(2,3) };
help = "a", "b";
