function main() { while (true) { W.value++; } }
