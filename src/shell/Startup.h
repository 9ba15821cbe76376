// What the program does when it starts: the command line, taken whole, is a project to open;
// else the last project when Startup\UseLast is on and the recent-file list has one; else a
// new project. "Embedding" or "Automation" after "/" or "-" asks for the embedding server.
#pragma once

#include <string>
#include <vector>

class CMainFrame;

struct StartupPlan {
    enum Action { kNewProject, kOpenProject };
    bool embedding = false;
    bool splash = true;
    Action action = kNewProject;
    std::string path;
};

bool IsEmbeddingOption(const std::string& arg);
StartupPlan PlanStartup(const std::vector<std::string>& args, int useLast, const std::string& firstRecent);
// Carries the plan out in the main window, shown first: a project that cannot be opened leaves the
// program running with no project (its message has been shown).
void StartWorkbench(CMainFrame& frame, const StartupPlan& plan);
