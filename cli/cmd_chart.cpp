// kinloom-cli chart: a person's pedigree, descendants or fan chart as SVG (or PDF in a build
// with the GUI's painter).
#include <charconv>
#include <filesystem>
#include <iostream>

#include "ChartLayout.h"
#include "ChartOutput.h"
#include "ChartSvg.h"
#include "Commands.h"
#include "DocumentOpen.h"
#include "FileIO.h"
#include "GCFile.h"

namespace {

// Declared ahead because the two refer to each other: command holds this function's address, and
// the function passes command to cliUsage.
int runChart(const std::vector<std::string>& args);

const CliCommand command{
    "chart", "pedigree|descendants|fan FILE LABEL OUT [--generations N] [--angle 180|240|360]",
    "draw the chart of the person LABEL (such as @I1@) into OUT, an .svg or .pdf file; "
    "4 generations unless told, fan charts over 240 degrees unless told",
    runChart,
    "Generations count the person's own: pedigree and fan charts take 2 to 10, descendants\n"
    "charts 1 to 10. --angle is for fan charts only.\n"};

// A usage error with its reason: the reason, then the usage line; exit code 2.
int usageError(const std::string& reason) {
    std::cerr << "kinloom-cli: " << reason << "\n";
    return cliUsage(command);
}

// Takes the text only when from_chars consumes all of it: "12" gives 12, while "", "4x", "+4" and
// a number too large for int give nothing. "-3" comes back as -3 and is left to the range checks
// in runChart.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only ASCII capitals are folded, so the result does not depend on the locale: "Tree.SVG" gives
// ".svg", and a name without an extension gives an empty string.
std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The checks that need no store come before openAsDocument, so a mistake in the arguments is
// reported without first reading a possibly large file.
int runChart(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::optional<std::string> generationsText, angleText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option takes the next argument whatever it looks like, and a repeated option
        // overwrites the earlier value. With no argument after it, the option falls through to the
        // "--" branch and ends in the usage line.
        if ((a == "--generations" || a == "--angle") && i + 1 < args.size())
            (a == "--generations" ? generationsText : angleText) = args[++i];
        else if (a.starts_with("--"))
            return cliUsage(command);
        else
            positional.push_back(a);
    }
    if (positional.size() != 4) return cliUsage(command);
    const std::string& kindName = positional[0];
    const std::string& file = positional[1];
    const std::string& label = positional[2];
    const std::string& out = positional[3];

    chart::Options options;
    if (kindName == "pedigree")
        options.kind = chart::Kind::Pedigree;
    else if (kindName == "descendants")
        options.kind = chart::Kind::Descendants;
    else if (kindName == "fan")
        options.kind = chart::Kind::Fan;
    else
        return cliUsage(command);
    // The kind has to be settled before this, since it decides the limits: 1 generation is refused
    // for a pedigree but accepted for descendants.
    if (generationsText) {
        const auto n = wholeNumber(*generationsText);
        if (!n || *n < chart::minGenerations(options.kind) ||
            *n > chart::maxGenerations(options.kind))
            return usageError("a " + kindName + " chart takes " +
                              std::to_string(chart::minGenerations(options.kind)) + " to " +
                              std::to_string(chart::maxGenerations(options.kind)) +
                              " generations, not " + *generationsText);
        options.generations = *n;
    }
    if (angleText) {
        if (options.kind != chart::Kind::Fan) return usageError("--angle is for fan charts only");
        const auto angle = wholeNumber(*angleText);
        if (!angle || !chart::isFanAngle(*angle))
            return usageError("a fan chart spans 180, 240 or 360 degrees, not " + *angleText);
        options.angle = *angle;
    }
    const std::string ext = lowerExtension(out);
    if (ext != ".svg" && ext != ".pdf")
        return usageError("the chart's file name must end in .svg or .pdf: " + out);
    if (auto refused = refuseOutputOverInput(out, file)) return *refused;
    // Stays null for .svg. For .pdf a null writer means this build cannot paint one, and the
    // command ends before the file is read.
    const chart::PdfWriter pdf = ext == ".pdf" ? chart::pdfWriter() : nullptr;
    if (ext == ".pdf" && !pdf) return cliFail("PDF needs a build with the GUI");

    std::string error;
    auto store = openAsDocument(file, &error);
    if (!store) return cliFail("cannot read " + file + ": " + error);
    cliNoteDoubtfulBytes(*store, file);
    const auto layout = chart::layoutChart(*store, label, options);
    if (!layout) return cliFail("no individual with the label " + label + " in " + file);
    // By now pdf is null only for .svg, so it also selects the format. Both calls are given error,
    // which the message below prints.
    const bool written = pdf ? pdf(*layout, out, &error)
                             : writeFileAtomically(out, chart::svgDocument(*layout), &error);
    if (!written) return cliFail("cannot write " + out + ": " + error);
    return 0;
}

// Initializing this variable registers the command at program start, so main() can find it by
// name. It must stay below command, which it passes on.
bool registered = registerCliCommand(command);

}  // namespace
