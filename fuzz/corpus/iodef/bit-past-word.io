R : "r" = { size word; } , {
value (0-32) "v" = put:[%x];
};
