function cb(a) { return a * 2; }
function main() { try { W.call(cb); W.fail(); } catch (e) { return e.number + ":" + e.description; } }
