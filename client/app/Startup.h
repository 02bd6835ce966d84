// The windowed program from start to end.
#pragma once

int RunClient(int argc, char** argv);
