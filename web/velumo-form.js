// The page's address and the form that edits it. The address is the run's command line
// (src/web/page_query.hpp): each key=value an option, written as in a form (+ a blank, %XX any
// byte). The form shows every option the page takes in a field of its own and "more" for the rest
// of the address, as typed; a field left as it was shown keeps the address's own bytes, so that a
// message that is not UTF-8, or a preset written without a blank (@3hello), comes back exactly.
// The address follows the form as it is edited, and Restart loads it.
'use strict';

window.velumoForm = (function () {
  // The keys the form has a field for, besides the message and its preset.
  const OPTION_FIELDS = ['speed', 'rows', 'colours', 'clock', 'duration', 'scale', 'aspect',
    'drawing'];
  const PRESET = /^@[0-9]/;

  const encoder = new TextEncoder();

  // A form's encoding undone, to bytes; null when a % has no two hex digits after it.
  function formDecoded(text) {
    const bytes = [];
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === '+') {
        bytes.push(0x20);
      } else if (c === '%') {
        const pair = text.slice(i + 1, i + 3);
        if (!/^[0-9A-Fa-f]{2}$/.test(pair)) return null;
        bytes.push(parseInt(pair, 16));
        i += 2;
      } else {
        bytes.push(...encoder.encode(c));
      }
    }
    return new Uint8Array(bytes);
  }

  // Bytes as text where they are UTF-8, else null.
  const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
  function utf8(bytes) {
    try {
      return strictUtf8.decode(bytes);
    } catch {
      return null;
    }
  }

  // Bytes in the address's form: a blank as +, what a query may hold as it is (so that
  // clock=12:00:00.50 and message=@3+hello read as typed), every other byte %XX.
  function encodedBytes(bytes) {
    let text = '';
    for (const byte of bytes) {
      const c = String.fromCharCode(byte);
      if (c === ' ') {
        text += '+';
      } else if (/[A-Za-z0-9\-_.~:@,/!*]/.test(c)) {
        text += c;
      } else {
        text += '%' + byte.toString(16).toUpperCase().padStart(2, '0');
      }
    }
    return text;
  }
  const encodedText = (text) => encodedBytes(encoder.encode(text));

  // The address's fields in order: { raw, key, valueBytes, rawValue }, the field as written, its
  // key decoded to text (null where it is not UTF-8 or its escapes are broken), its value decoded
  // to bytes and as written (null where there is no = or its escapes are broken).
  function fieldsOf(search) {
    const fields = [];
    for (const raw of search.replace(/^\?/, '').split('&')) {
      if (raw === '') continue;
      const equals = raw.indexOf('=');
      const keyBytes = formDecoded(equals < 0 ? raw : raw.slice(0, equals));
      const key = keyBytes && utf8(keyBytes);
      const valueBytes = equals < 0 ? null : formDecoded(raw.slice(equals + 1));
      fields.push({ raw, key, valueBytes, rawValue: equals < 0 ? null : raw.slice(equals + 1) });
    }
    return fields;
  }

  // ---- The form.
  const form = document.getElementById('options');
  const messageInput = document.getElementById('message');
  const presetSelect = document.getElementById('preset');
  const inputs = Object.fromEntries(
    [...OPTION_FIELDS, 'more'].map((name) => [name, form.elements.namedItem(name)]));

  // What each field showed at first, and the address's own text for it then.
  const shown = {};
  let givenMessage = null; // { preset, blank, text, rawText }: the message as the address had it

  // The keys whose fields "more" holds: those the form has no field for, and those whose value is
  // broken or not UTF-8 (there it stays as written).
  const inMore = new Set();
  // The order of the address's fields, kept as the form writes it again: each key of a field
  // once, and 'more' where its first field stood.
  const order = [];
  function fill(search) {
    const more = [];
    const options = {};
    for (const field of fieldsOf(search)) {
      const onForm = field.key === 'message' || OPTION_FIELDS.includes(field.key);
      const slot = onForm ? field.key : 'more';
      if (!order.includes(slot)) order.push(slot);
      const value = field.valueBytes && utf8(field.valueBytes);
      if (field.key === 'message' && field.valueBytes) {
        // The message as bytes: a leading preset, the blank after it if any, and the rest.
        const bytes = field.valueBytes;
        const head = new TextDecoder('latin1').decode(bytes.subarray(0, 2));
        const preset = PRESET.test(head) ? head : '';
        const blank = preset && bytes[2] === 0x20 ? ' ' : '';
        const rest = bytes.subarray(preset.length + blank.length);
        givenMessage = {
          preset, blank, rawText: encodedBytes(rest),
          // A message that is not UTF-8 is Shift-JIS to the machine, and shows so; a byte neither
          // can read shows as U+FFFD. The field left as shown keeps the bytes.
          text: utf8(rest) ?? new TextDecoder('shift_jis').decode(rest),
        };
      } else if (OPTION_FIELDS.includes(field.key) && value !== null) {
        options[field.key] = { value, raw: field.rawValue };
      } else {
        more.push(field.raw);
        inMore.add(field.key);
        if (!order.includes('more')) order.push('more');
      }
    }
    presetSelect.value = givenMessage ? givenMessage.preset : '';
    messageInput.value = givenMessage ? givenMessage.text : '';
    for (const name of OPTION_FIELDS) {
      inputs[name].value = options[name] ? options[name].value : '';
      shown[name] = options[name] || { value: '', raw: '' };
    }
    inputs.more.value = more.join('&');
  }

  // The address the form stands for, its fields in the order the address had them.
  function search() {
    const parts = {};
    const preset = presetSelect.value;
    const text = messageInput.value;
    if (givenMessage && preset === givenMessage.preset && text === givenMessage.text) {
      parts.message = 'message=' + givenMessage.preset + (givenMessage.blank ? '+' : '') +
                      givenMessage.rawText;
    } else if (preset || text) {
      // A new preset before the message as given keeps its bytes too.
      const sameText = givenMessage !== null && text === givenMessage.text;
      const blank = givenMessage && givenMessage.preset ? givenMessage.blank : ' ';
      parts.message = 'message=' + preset + (preset && text ? (blank ? '+' : '') : '') +
                      (sameText ? givenMessage.rawText : encodedText(text));
    }
    for (const name of OPTION_FIELDS) {
      const value = inputs[name].value;
      if (value === shown[name].value) {
        if (value !== '') parts[name] = name + '=' + shown[name].raw;
      } else if (value !== '') {
        parts[name] = name + '=' + encodedText(value);
      }
    }
    if (inputs.more.value !== '') parts.more = inputs.more.value;
    const slots = [...order,
      ...['message', ...OPTION_FIELDS, 'more'].filter((slot) => !order.includes(slot))];
    const written = slots.filter((slot) => parts[slot] !== undefined).map((slot) => parts[slot]);
    return written.length ? '?' + written.join('&') : '';
  }

  function follow() {
    history.replaceState(history.state, '', location.pathname + search() + location.hash);
  }

  // Marks the field a usage error lies in (a key of the address: the message, an option, or one
  // the form has no field for, which "more" holds); none when `key` is null.
  function markField(key) {
    let marked = null;
    if (key !== null) {
      if (inMore.has(key)) {
        marked = inputs.more;
      } else if (key === 'message') {
        marked = messageInput;
      } else if (OPTION_FIELDS.includes(key)) {
        marked = inputs[key];
      } else {
        marked = inputs.more;
      }
    }
    for (const input of [messageInput, ...Object.values(inputs)]) {
      if (input === marked) {
        input.setAttribute('aria-invalid', 'true');
        input.setAttribute('aria-describedby', 'status');
      } else {
        input.removeAttribute('aria-invalid');
        input.removeAttribute('aria-describedby');
      }
    }
    if (marked && marked !== messageInput) document.getElementById('more-options').open = true;
    return marked;
  }

  // The address of the run that is on, with the clock readings it has had in place of the real
  // clock's (null: the address gives its own) and the keys that have reached the machine, which
  // include the first `givenHanded` of the address's own keys=; the rest of those follow, as they
  // are yet to come.
  function linkTo(runSearch, clockReadings, keysReached, givenHanded) {
    const carried = clockReadings !== null && clockReadings.length > 0;
    const fields = fieldsOf(runSearch);
    const given = fields.filter((field) => field.key === 'keys' && field.valueBytes).pop();
    const givenKeys = given ?
      (utf8(given.valueBytes) || '').split(',').filter((key) => key !== '') : [];
    const keys = [...keysReached, ...givenKeys.slice(givenHanded)];
    const kept = fields.filter(
      (field) => (field.key !== 'clock' || !carried) && field.key !== 'keys');
    if (carried) kept.push({ raw: 'clock=' + clockReadings.join(',') });
    if (keys.length > 0) kept.push({ raw: 'keys=' + keys.join(',') });
    const query = kept.map((field) => field.raw).join('&');
    return location.origin + location.pathname + (query ? '?' + query : '');
  }

  function start(onRestart) {
    fill(location.search);
    form.addEventListener('input', follow);
    form.addEventListener('change', follow);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      follow();
      onRestart();
    });
  }

  // Whether the address gives clock readings of its own.
  const givesClock = (runSearch) => fieldsOf(runSearch).some((field) => field.key === 'clock');
  // Whether the address has `key` (alone or with a value).
  const has = (runSearch, key) => fieldsOf(runSearch).some((field) => field.key === key);

  return { start, markField, linkTo, givesClock, has };
})();
