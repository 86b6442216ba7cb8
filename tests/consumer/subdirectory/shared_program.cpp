// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// Runs the engine through the shared library it was linked into.
extern "C" int jx_consumer_shared_run();

int main()
{
    return jx_consumer_shared_run();
}
