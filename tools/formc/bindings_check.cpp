// SPDX-License-Identifier: MIT
// The bindings checker of one program: applies a form description to the
// program's form class the way start-up does, so the build stops where the
// first start would, with the same messages: every fault of the description,
// a handler, field or class the form class does not have among them, or a
// description embedded under another name than the one start-up looks for.
// It shows no window and fires no OnCreate. The build runs it before formc
// embeds the description, so one run lists every fault.
//
//   <checker> FILE    exit 0, or 1 with FILE:LINE:COL: error: MESSAGE for each
//
// Built once per program by zanterel_form_description (cmake/ZanterelForms.cmake),
// with ZANTEREL_FORM_HEADER naming the header that declares the form class
// ZANTEREL_FORM_CLASS, and ZANTEREL_FORM_NAME the name start-up reads the
// description under.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include ZANTEREL_FORM_HEADER
#include "framework/Description.h"
#include "framework/Errors.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "bindings_check") << " FILE\n";
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": error: cannot read the file\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Start-up looks the description up by the class's name alone.
        if (ZANTEREL_FORM_CLASS::Bindings.DescriptionName() != ZANTEREL_FORM_NAME)
            ZANTEREL_FORM_CLASS::Bindings.RaiseMissingDescription();
        ZANTEREL_FORM_CLASS form(nullptr);  // without a host: it is laid out, never shown
        framework::TDescriptionFaults faults;
        framework::LoadDescription(form, &ZANTEREL_FORM_CLASS::Bindings,
                                   framework::ReadDescription(ZANTEREL_FORM_NAME, text.str(), faults), faults);
        for (const framework::TDescriptionError& e : faults.Faults)
            std::cerr << path << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
        if (faults.Faults.empty()) return 0;
        std::cerr << path << ": " << faults.Faults.size() << (faults.Faults.size() == 1 ? " error\n" : " errors\n");
        return 1;
    } catch (const framework::TDescriptionError& e) {
        std::cerr << path << ":" << e.Line() << ":" << e.Column() << ": error: " << e.Detail() << "\n";
    } catch (const std::exception& e) {
        std::cerr << path << ": error: " << e.what() << "\n";
    }
    return 1;
}
