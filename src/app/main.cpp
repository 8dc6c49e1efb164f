/*
 * Prepares the process, builds the application, runs start-up and the event loop, then always
 * shuts down through ExitInstance.
 */
#include "app/VorlinApp.h"
#include "document/FrameDocument.h"

using namespace corvane;

int main(int argc, char** argv) {
    CVorlinApp::PrepareProcess();
    CVorlinApp app(argc, argv);
    const bool started = app.InitInstance(NewVorlinDoc);
    return app.ExitInstance(started ? app.exec() : app.StartUpExitCode());
}
