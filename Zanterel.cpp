// SPDX-License-Identifier: MIT
// Zanterel: one window, "Form1", holding a memo.
#include "Unit1.h"
#include "framework/Application.h"

using framework::Application;

int main() {
    Application->Initialize();
    Application->CreateForm<TForm1>(Form1);
    Application->Run();
}
