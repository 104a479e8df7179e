function main() { W.value = W.add(2, 3); return W.value; }
var s = 0; for (var k in W) { s++; }
W.stored = "x"; delete W.stored;
