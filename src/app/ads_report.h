#pragma once
// `pawprint ads report`: what the mediation did, read from the analytics queue of a profile.
// Per network and format, the loads: requests, fills, loads without fill and the fill rate (of
// the loads that were answered). Per network, format and placement, the shows: impressions,
// show failures, clicks, revenue per currency with its eCPM, and pacing refusals.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace app {

struct CommandLine;

struct AdReportRow {
  std::string network, format, placement;  // placement "*": the format's loads
  int64_t requests = 0, fills = 0, noFills = 0;
  int64_t impressions = 0, showFailures = 0, clicks = 0, pacingRefusals = 0;
  std::map<std::string, double> revenue;  // currency -> amount
  // Fills over answered loads; negative when no load was answered.
  double fillRate() const;
  // Revenue per thousand impressions; negative without impressions or with several currencies.
  double ecpm() const;
};

struct AdReport {
  int64_t events = 0;             // ad events read
  std::vector<AdReportRow> rows;  // by network, format, then placement ("*" first)
  const AdReportRow* find(const std::string& network, const std::string& format,
                          const std::string& placement) const;
};

// Adds the queue's events one by one; an ad event that does not make sense is an error naming
// the event by its number and name.
class AdReportBuilder {
 public:
  bool add(const platform::LoggedEvent& event, std::string& error);
  AdReport finish() const;

 private:
  AdReportRow& row(const std::string& network, const std::string& format,
                   const std::string& placement);
  std::map<std::tuple<std::string, std::string, std::string>, AdReportRow> rows_;
  int64_t events_ = 0;
};

// Reads the queue file without changing it, into `builder`; false with `error` naming the file
// (and the event) at fault.
bool readAnalyticsQueue(const std::string& file, AdReportBuilder& builder, std::string& error);

void printAdReport(const AdReport& report, bool json, std::ostream& out);

// The command: exit status 0, or 1 with the error on `err`.
int runAdsReport(const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace app
