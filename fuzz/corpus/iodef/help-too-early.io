A : "a" = { } , {
 help = "x";
};
