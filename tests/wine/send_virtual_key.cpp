// Sends one press and release of a key to the window that has the keyboard by its virtual key
// alone, with scan code 0, as macro and accessibility tools send keys: send_virtual_key 0x33
// is the digit 3.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const unsigned long virtualKey = std::strtoul(argv[1], nullptr, 0);
    if (virtualKey == 0 || virtualKey > 0xFE) return 2;
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(virtualKey);
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2 ? 0 : 1;
}
