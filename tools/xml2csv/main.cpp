#include "tools/xml2csv/Converter.h"
#include "tools/xml2csv/OutputFile.h"

#include <csignal>

#include <unistd.h>

namespace {

// A converter told to stop leaves no half-written CSV file behind.
void Stop(int)
{
    velmark::xml2csv::RemoveUnfinishedOutput();
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    struct sigaction stop {};
    stop.sa_handler = Stop;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &stop, nullptr);
    return velmark::xml2csv::Main(std::vector<std::string>(argv + 1, argv + argc));
}
