#if 1 / 0
#endif
R : "r" = { size word; } , {
};
