// node has no localStorage: this stand-in behaves like a browser's for the store's tests — string
// items, a quota counted in UTF-16 code units of keys and items (what browsers count), a
// QuotaExceededError past it, and a SecurityError on every access while `blocked` (private modes,
// storage switched off). Tests switch it through globalThis.rdTestStorage.
(function () {
  const items = new Map();
  const control = { quota: Infinity, blocked: false, failWith: null };
  const used = () => { let n = 0; items.forEach((v, k) => { n += k.length + v.length; }); return n; };
  const domError = (name, message) => { const e = new Error(message); e.name = name; return e; };
  const storage = {
    get length() { return items.size; },
    key(i) { return i < items.size ? Array.from(items.keys())[i] : null; },
    getItem(k) { return items.has(String(k)) ? items.get(String(k)) : null; },
    setItem(k, v) {
      k = String(k); v = String(v);
      if (control.failWith) throw domError(control.failWith, 'the test refuses this write');
      const before = items.has(k) ? k.length + items.get(k).length : 0;
      if (used() - before + k.length + v.length > control.quota)
        throw domError('QuotaExceededError', "Failed to execute 'setItem' on 'Storage': the quota has been exceeded.");
      items.set(k, v);
    },
    removeItem(k) { items.delete(String(k)); },
    clear() { items.clear(); },
  };
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    get() {
      if (control.blocked) throw domError('SecurityError', 'The operation is insecure.');
      return storage;
    },
  });
  globalThis.rdTestStorage = { items, control };
})();
