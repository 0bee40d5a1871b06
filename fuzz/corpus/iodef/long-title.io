R : "r" = { size word; } , {
flag (0) "f" = title : "tttttttttttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttttttttttt", "tttttttttttttttttttttttttttttttttttttttt", 0:"a";
};
