#include "app/programentry.h"

int main(int argc, char** argv)
{
    return zuv::programEntry::run(argc, argv);
}
