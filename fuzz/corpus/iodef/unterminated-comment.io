R : "r" = { size word; } , {
};
/* never ends
R2 : "r" = { } , { };
