/*
 * Keeps the service file and the table in memory in step. Loading decodes the whole file in order,
 * so a service's number is its position plus one. Each change goes to the file first and to the
 * table only afterwards, so an exception while writing leaves the table as it was.
 */
#include "store/service_table.h"

#include "platform/file_commit.h"

#include "store/file_names.h"
#include "store/record_file.h"

namespace misthos {

bool serviceFileExists() { return fileExists(kServiceFileName); }

ServiceTable loadServiceTable() {
    RecordFile file = RecordFile::openForReading(kServiceFileName, ServiceRecord::kSize);
    std::vector<std::uint8_t> bytes = file.readAll();
    ServiceTable table;
    table.services.reserve(file.recordCount());
    // Relies on the size being a whole number of records; a partial last one would make decode
    // read past the buffer.
    for (std::size_t at = 0; at < bytes.size(); at += ServiceRecord::kSize)
        table.services.push_back(ServiceRecord::decode(bytes.data() + at));
    return table;
}

ServiceTable startServiceTable(const std::function<void()>& showParametersDialog) {
    if (!serviceFileExists() && showParametersDialog) showParametersDialog();
    return loadServiceTable();
}

int appendService(ServiceTable& table, const ServiceRecord& record) {
    if (!serviceFileExists()) RecordFile::create(kServiceFileName, ServiceRecord::kSize);
    WriteTransaction transaction;
    RecordFile file = RecordFile::open(kServiceFileName, ServiceRecord::kSize);
    auto bytes = record.encoded();
    file.append(bytes.data());
    transaction.commit();
    // Comes after the commit, so the table never lists a service whose write threw.
    table.services.push_back(record);
    return table.serviceCount();
}

void writeService(ServiceTable& table, int number, const ServiceRecord& record) {
    WriteTransaction transaction;
    RecordFile file = RecordFile::open(kServiceFileName, ServiceRecord::kSize);
    auto bytes = record.encoded();
    file.write(static_cast<std::size_t>(number - 1), bytes.data());
    transaction.commit();
    table.service(number) = record;
}

void saveServiceTable(const ServiceTable& table) {
    std::vector<std::uint8_t> bytes(table.services.size() * ServiceRecord::kSize);
    for (std::size_t i = 0; i < table.services.size(); ++i) table.services[i].encode(bytes.data() + i * ServiceRecord::kSize);
    replaceFileContents(kServiceFileName, bytes);
}

void deleteService(ServiceTable& table, int number) {
    // The removal is made on a copy, which replaces the table once the file is saved. `number`
    // must lie in 1..serviceCount, as erase does not check it. Deleting 2 of 3 turns service 3
    // into service 2.
    ServiceTable changed = table;
    changed.services.erase(changed.services.begin() + (number - 1));
    saveServiceTable(changed);
    table = std::move(changed);
}

std::string serviceFileBase(const ServiceTable& table, int number) {
    std::string base = fileBaseOf(table.service(number).fileName);
    // The name comes from the data file, so it is checked before a caller can build a path from
    // it.
    checkBaseName(base);
    return base;
}

}  // namespace misthos
