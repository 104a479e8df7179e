var o = {a: [1, 2, 3], b: "t\u00e4xt", c: /re+/g};
function main() { var r = []; for (var i = 0; i < o.a.length; i++) r.push(o.a[i] + 1);
  return JSON.stringify(o) + r.join(",") + "abc".replace(o.c, "x") + Math.max(1, 2) + new Date(0).getTime(); }
