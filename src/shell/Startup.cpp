/*
 * Decides from the arguments and settings what to open at start, then carries it out on the main
 * frame. PlanStartup only fills in a plan; StartWorkbench acts on it, and does nothing for an
 * embedding start.
 */
#include "shell/Startup.h"

#include <algorithm>

#include "shell/MainFrame.h"

bool IsEmbeddingOption(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
    std::string word = arg.substr(1);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word == "embedding" || word == "automation";
}

StartupPlan PlanStartup(const std::vector<std::string>& args, int useLast, const std::string& firstRecent) {
    StartupPlan plan;
    std::string whole;
    for (const std::string& a : args) {
        if (IsEmbeddingOption(a)) plan.embedding = true;
        // The arguments are joined again with single blanks, so that an unquoted path with a space
        // stays whole: "My" and "Hall.dax" give "My Hall.dax".
        if (!whole.empty()) whole += ' ';
        whole += a;
    }
    if (plan.embedding) {
        plan.splash = false;
        return plan;
    }
    if (!whole.empty()) {
        plan.action = StartupPlan::kOpenProject;
        plan.path = whole;
    } else if (useLast != 0 && !firstRecent.empty()) {
        // The recent project counts only when the command line was empty.
        plan.action = StartupPlan::kOpenProject;
        plan.path = firstRecent;
    }
    return plan;
}

void StartWorkbench(CMainFrame& frame, const StartupPlan& plan) {
    if (plan.embedding) return;
    // Up first, so that a file that does not open is reported over the window.
    frame.show();
    if (plan.action == StartupPlan::kOpenProject) frame.OpenDocumentFile(plan.path);
    else frame.NewDocument();
}
