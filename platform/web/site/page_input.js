// The picture's input, queued for the program (platform/web/web_window.cpp takes it): pointer
// events from a mouse, a finger or a pen, with the pointer captured while it holds a button; the
// program's keys while the picture has the keyboard; and the window's focus changes.
"use strict";

const canvas = document.getElementById("screen");
const keyboardLine = document.getElementById("keyboard-line");

// Keys by their place on the keyboard (KeyboardEvent.code), as the program's key codes.
const programKeys = { Enter: 13, NumpadEnter: 13, Escape: 27, Space: 32 };
for (let digit = 1; digit <= 9; digit++) programKeys["Digit" + digit] = 48 + digit;

// The kinds of event, as web_window.cpp numbers them.
const eventKind = { keyDown: 1, mouseMove: 2, buttonDown: 3, buttonUp: 4, focusChange: 5 };
// The two buttons the program reads: their DOM button numbers, and their bits in
// PointerEvent.buttons.
const programButtons = [{ domButton: 0, bit: 1 }, { domButton: 2, bit: 2 }];

const input = {
  events: [],
  open: false,  // only a running program takes events
  heldPointer: null,  // the pointer whose buttons the program hears, while it holds one
  heldBits: 0,  // which of the program's buttons it holds, as PointerEvent.buttons bits
};

// The position in canvas pixels; pointer positions are fractions of a CSS pixel, so a finger's
// position is as exact as the mouse's.
function CanvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
    Math.floor((event.clientY - box.top) * canvas.height / box.height)];
}

function Queue(kind, code, x, y) {
  if (!input.open) return;
  // Moves between two takes only need the last position.
  const last = input.events[input.events.length - 1];
  if (kind === eventKind.mouseMove && last && last.kind === kind) input.events.pop();
  input.events.push({ kind, code, x, y });
}

// Takes the oldest queued event for the program, or null.
function TakeQueuedEvent() {
  return input.events.shift() ?? null;
}

// A mouse holds its own buttons; a finger or a pen on the screen holds the one the "Touch turns"
// choice names: the left button turns a part clockwise, the right one anticlockwise.
function HeldBits(event) {
  if (event.type === "pointercancel") return 0;
  if (event.pointerType === "mouse") return event.buttons & 3;
  if ((event.buttons & 1) === 0) return 0;
  return document.querySelector("input[name='touch-turns']:checked").value === "anticlockwise" ?
    2 : 1;
}

// Queues the position and every button that changed since the pointer's last event: a second
// mouse button pressed or let go while one is held arrives as a move.
function FollowPointer(event) {
  const bits = HeldBits(event);
  const [x, y] = CanvasPoint(event);
  Queue(eventKind.mouseMove, 0, x, y);
  for (const { domButton, bit } of programButtons) {
    if ((bits & bit) === (input.heldBits & bit)) continue;
    Queue(bits & bit ? eventKind.buttonDown : eventKind.buttonUp, domButton, x, y);
  }
  input.heldBits = bits;
  if (bits === 0) input.heldPointer = null;
}

// The buttons a pointer held are let go when the page loses it (a capture taken away).
function LetGo(event) {
  if (event.pointerId !== input.heldPointer) return;
  const [x, y] = CanvasPoint(event);
  for (const { domButton, bit } of programButtons) {
    if (input.heldBits & bit) Queue(eventKind.buttonUp, domButton, x, y);
  }
  input.heldBits = 0;
  input.heldPointer = null;
}

// A press on the picture: it takes the keyboard, and the pointer is captured, so that its moves
// and its release arrive here wherever they happen. The press's default (focus, selection,
// dragging, the back and forward buttons' navigation) is the page's to refuse. A second finger
// while one is held is not heard.
canvas.addEventListener("pointerdown", (event) => {
  event.preventDefault();
  canvas.focus();
  if (input.heldPointer !== null && event.pointerId !== input.heldPointer) return;
  input.heldPointer = event.pointerId;
  try {
    canvas.setPointerCapture(event.pointerId);
  } catch {
    // A pointer the browser already let go of: its release comes without capture.
  }
  FollowPointer(event);
});
// A move of the held pointer, or of a mouse over the picture.
canvas.addEventListener("pointermove", (event) => {
  if (input.heldPointer === event.pointerId) {
    FollowPointer(event);
  } else if (input.heldPointer === null && event.pointerType === "mouse") {
    Queue(eventKind.mouseMove, 0, ...CanvasPoint(event));
  }
});
// A release: the browser's own action on it (the back and forward buttons' navigation) is
// refused too.
for (const type of ["pointerup", "pointercancel"]) {
  canvas.addEventListener(type, (event) => {
    event.preventDefault();
    if (event.pointerId === input.heldPointer) FollowPointer(event);
  });
}
canvas.addEventListener("lostpointercapture", LetGo);
// Over the picture the right button has no context menu, and no button's click leaves the page.
canvas.addEventListener("contextmenu", (event) => event.preventDefault());
for (const type of ["mousedown", "mouseup", "auxclick"]) {
  canvas.addEventListener(type, (event) => event.preventDefault());
}

// The program's keys while the picture has the keyboard. A link, a button or a form control
// with the focus keeps its keys, and so do the browser's shortcuts with Ctrl, Alt or Meta.
canvas.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const code = programKeys[event.code];
  if (code === undefined || !input.open) return;
  event.preventDefault();  // Space would scroll the page
  if (!event.repeat) Queue(eventKind.keyDown, code, 0, 0);
});
window.addEventListener("blur", () => Queue(eventKind.focusChange, 0, 0, 0));
window.addEventListener("focus", () => Queue(eventKind.focusChange, 0, 0, 0));

// The line under the picture says where the keys go.
function ShowKeyboardLine() {
  keyboardLine.hidden = !input.open;
  keyboardLine.textContent = document.activeElement === canvas ?
    "The picture has the keyboard: Enter, Space, 1 to 9 and Escape go to vorniska." :
    "Click the picture to give it the keyboard.";
}
canvas.addEventListener("focus", ShowKeyboardLine);
canvas.addEventListener("blur", ShowKeyboardLine);

// The program starts or ends taking input.
function OpenInput(open) {
  input.open = open;
  input.events.length = 0;
  input.heldPointer = null;
  input.heldBits = 0;
  ShowKeyboardLine();
}
