// parameter_lines.h: the painters' parameter files, "key value value ..." lines with '#'
// starting a comment. A key seen without values is kept, empty, so that the painter refuses it
// by name for its count.
#pragma once

#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qf {

using Parameters = std::map<std::string, std::vector<double>>;

inline Parameters readParameters(std::istream& in) {
    Parameters p;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line.substr(0, line.find('#')));
        std::string key;
        if (!(s >> key)) continue;
        std::vector<double>& values = p[key];
        double v;
        while (s >> v) values.push_back(v);
    }
    return p;
}

}  // namespace qf
