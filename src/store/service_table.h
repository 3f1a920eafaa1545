// The service table: every record of "sxoleia.dat" in the data directory, in
// file order (no fixed limit: no service is ever hidden or lost by a later
// rewrite). Service number n is entry n (1-based).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "store/service_record.h"

namespace misthos {

struct ServiceTable {
    std::vector<ServiceRecord> services;

    int serviceCount() const { return static_cast<int>(services.size()); }
    // Service number n (1..serviceCount).
    const ServiceRecord& service(int number) const { return services.at(static_cast<std::size_t>(number - 1)); }
    ServiceRecord& service(int number) { return services.at(static_cast<std::size_t>(number - 1)); }
};

// The current service: changed together by the service choice.
struct ServiceSelection {
    int currentService = 1;
    std::string currentFileBase;  // first 8 characters of the service's fileName
    bool mustChooseService = true;
};

// True when "sxoleia.dat" exists in the current data directory.
bool serviceFileExists();
// loadServiceTable: every record of "sxoleia.dat". A missing file ends the
// run (2); a size that is not a multiple of 166 ends it (100) naming the file.
ServiceTable loadServiceTable();
// startServiceTable: when "sxoleia.dat" is missing, the parameters dialog
// (given by the caller) runs first, then the table is loaded.
ServiceTable startServiceTable(const std::function<void()>& showParametersDialog);

// Appends a new service record to "sxoleia.dat" (created when missing) and
// to the table; returns its number.
int appendService(ServiceTable& table, const ServiceRecord& record);
// Writes service n back at its position in the file and the table.
void writeService(ServiceTable& table, int number, const ServiceRecord& record);
// Deletes service n: later services move one place down; the file is
// rewritten through a temporary file and a rename.
void deleteService(ServiceTable& table, int number);
// Rewrites "sxoleia.dat" from the table (temporary file, then rename).
void saveServiceTable(const ServiceTable& table);

// The base name of service n, checked (a name that would leave the data
// directory ends the run).
std::string serviceFileBase(const ServiceTable& table, int number);

}  // namespace misthos
