function main() { var x; x.y = 1; }
throw new Error("start");
