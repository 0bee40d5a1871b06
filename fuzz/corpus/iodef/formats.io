R : "r" = { size word; } , {
value (0-7) "a" = put:[%s], get:[H:4-7];
value (8) "b" = put:[%n%d];
value (9) "c" = put:[%-08.3lu %%];
};
