#include "shell/desk.h"

int main(int argc, char** argv)
{
    return tarv::shell::backOfficeMain(argc, argv);
}
