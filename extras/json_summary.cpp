#include "extras/json_summary.h"

#include "extras/json_writer.h"
#include "extras/version.h"
#include "extras/whole_file_output.h"

namespace ordomega {

namespace {

void Interval(JsonWriter& w, const char* key, double lower, double upper) {
    w.Key(key).BeginObject().Key("lower").Number(lower).Key("upper").Number(upper).EndObject();
}

void PathOrNull(JsonWriter& w, const char* key, const std::string& path) {
    w.Key(key);
    if (path.empty()) w.Null();
    else w.String(path);
}

}  // namespace

std::string JsonSummary(const SummaryContext& ctx, const AnalysisStageResult& r, const RunDiagnostics& d) {
    JsonWriter w;
    w.BeginObject();
    w.Key("format").Integer(kJsonSummaryFormat);
    w.Key("program").BeginObject().Key("name").String("ordomega-cli").Key("version").String(ProgramVersion()).EndObject();
    w.Key("data_file").BeginObject().Key("path").String(ctx.dataPath).Key("sha256").String(ctx.dataSha256).EndObject();
    w.Key("report_file").String(ctx.reportPath);

    w.Key("options").BeginObject();
    w.Key("independent_chains").Bool(ctx.independentChains);
    w.Key("main_chain_jumps").BeginArray();
    for (int32_t j : r.mainChainJumps) w.Integer(j);
    w.EndArray();
    PathOrNull(w, "json", ctx.jsonPath);
    PathOrNull(w, "plot", ctx.plotPath);
    w.EndObject();

    w.Key("M").Integer(r.M);
    w.Key("N").Integer(r.N);
    w.Key("K").Integer(r.nCat);
    w.Key("selected_items").BeginArray();
    for (const auto& name : r.selNames) w.String(name);
    w.EndArray();
    w.Key("items").BeginArray();
    for (std::size_t i = 0; i < r.selNames.size(); ++i) {
        w.BeginObject();
        w.Key("index").Integer(static_cast<int64_t>(i));
        w.Key("name").String(r.selNames[i]);
        w.Key("mu").Number(r.main.meanMu[i]);
        w.Key("Lambda").Number(r.main.meanLambda[i]);
        w.Key("SgmE").Number(r.main.meanSgmE[i]);
        w.EndObject();
    }
    w.EndArray();

    const auto& s = r.summary;
    w.Key("omega").BeginObject();
    w.Key("draws").Integer(static_cast<int64_t>(r.sortedOmega.size()));
    Interval(w, "hpd_95", s.hpd_lower, s.hpd_upper);
    Interval(w, "equal_tail_95", s.tail_lower, s.tail_upper);
    w.Key("mean").Number(s.mean);
    w.Key("mode").Number(r.mode.mode);
    w.Key("q1").Number(s.quartile1);
    w.Key("median").Number(s.median);
    w.Key("q3").Number(s.quartile3);
    w.Key("density").BeginObject();
    w.Key("bandwidth").Number(s.bandwidth);
    w.Key("grid_start").Number(s.grid_start);
    w.Key("grid_end").Number(s.grid_end);
    w.Key("mode_index").Integer(r.mode.index);
    w.Key("values").BeginArray();
    for (double v : r.density) w.Number(v);
    w.EndArray();
    w.EndObject();
    w.EndObject();

    w.Key("diagnostics").BeginObject();
    w.Key("tuning_passes").Integer(d.tuningPasses);
    w.Key("acceptance_rates").BeginObject();
    for (const auto& g : d.acceptance) {
        w.Key(g.key).BeginObject();
        w.Key("count").Integer(g.count);
        if (g.count == 0) {
            w.Key("lowest").Null().Key("median").Null().Key("highest").Null();
        } else {
            w.Key("lowest").Number(g.lowest).Key("median").Number(g.median).Key("highest").Number(g.highest);
        }
        w.EndObject();
    }
    w.EndObject();
    w.Key("chain0").BeginObject();
    w.Key("draws").Integer(d.chainDraws);
    w.Key("ess").Number(d.ess);
    w.Key("mcse_mean").Number(d.mcse);
    w.EndObject();
    w.Key("chains");
    if (d.multi) {
        w.BeginObject();
        w.Key("rhat").Number(d.multi->rhat);
        w.Key("bulk_ess").Number(d.multi->bulk_ess);
        w.Key("tail_ess").Number(d.multi->tail_ess);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("warnings").BeginArray();
    for (const auto& text : d.warnings) w.String(text);
    w.EndArray();
    w.EndObject();

    w.EndObject();
    return w.Text();
}

void WriteJsonSummary(const std::string& path, const SummaryContext& context, const AnalysisStageResult& result,
                      const RunDiagnostics& diagnostics) {
    WriteWholeFile(path, JsonSummary(context, result, diagnostics), "JSON summary");
}

}  // namespace ordomega
