// Runs of the rating program that write curve files and post-processor
// sessions: the example study with a test installation whose VELKrate.cfg
// names a recording stand-in of ours as the post-processor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const fs::path kExample = ExampleDir();

// The example's control file with one global line replaced.
std::string ControlWith(const std::string &line, const std::string &replacement) {
    std::string text = ReadFile(kExample / "crash_study.ctl");
    const size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) text.replace(at, line.size(), replacement);
    return text;
}

RunResult RunVelkrate(const fs::path &workDir, const fs::path &install, const std::vector<std::string> &args) {
    RunOptions options;
    options.workDir = workDir;
    options.args = args;
    options.env = {{"INST_PATH", install.string()}, {"BROWSER", std::nullopt}};
    return e2e::Run(VELKRATE_BIN, options);
}

// With -p and -a the driver writes the curve files the Animator4 session
// reads, although EXPORT_CURVES says no.
TEST(CurveFileStep, WithoutHtmlTheA4SessionStillGetsItsCurveFiles) {
    TempDir dir;
    fs::copy(kExample, dir.path(), fs::copy_options::recursive);
    WriteFile(dir / "study.ctl", ControlWith("EXPORT_CURVES yes", "EXPORT_CURVES no"));
    const RunResult run = RunVelkrate(dir.path(), SourceDir(), {"-p", "-a", "study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string session = ReadFile(dir / "VELKrate_a4.ses");
    for (const char *file : {"curves/lc1_sub1_sig1_exp.dat", "curves/lc1_sub1_sig1_res.dat",
                             "curves/lc2_sig1_exp.dat", "curves/lc3_sig1_exp.dat"}) {
        ASSERT_TRUE(fs::exists(dir / file)) << file;
        EXPECT_EQ(ReadFile(dir / file).rfind("XYDATA, ", 0), 0u) << file;
        // The session reads the very file that was written.
        EXPECT_NE(session.find(std::string("rea c2d XYCurve ") + file + " "), std::string::npos) << file;
    }
    EXPECT_FALSE(fs::exists(dir / "curves/lc3_sig1_res.dat"));  // ISO 9790: exp only
    EXPECT_FALSE(fs::exists(dir / "html"));
    // Every signal of the study: the VELK subloadcases' exp and res files, the
    // ISO/TS 18571 load case's two and the ISO 9790 load case's exp file.
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir / "curves")) ++files;
    EXPECT_GT(files, 4u);
}


// The rating program in work on the given installation, with the stand-ins
// in tools first on PATH and no browser.
RunResult RunWithTools(const fs::path &work, const fs::path &install, const fs::path &tools,
                       const std::vector<std::string> &args) {
    RunOptions options;
    options.workDir = work;
    options.args = args;
    options.env = {{"INST_PATH", install.string()},
                   {"BROWSER", std::nullopt},
                   {"PATH", tools.string() + ":/usr/bin:/bin"}};
    return e2e::Run(VELKRATE_BIN, options);
}

// A test installation whose VELKrate.cfg names a recording stand-in of ours as
// LS-PrePost, at a path with a blank and '$'; convert is a stand-in too.
TEST(PostProcessorRun, LsPrePostStandInRunsAndItsLogOutputStays) {
    TempDir root;
    const fs::path install = CopyInstallation(root.path());
    const fs::path record = root / "record.txt";
    const fs::path program = root / "bin dir" / "ls$prepost";
    const fs::path tools = root / "tools";
    for (const fs::path &stand : {program, tools / "convert"}) {
        fs::create_directories(stand.parent_path());
        WriteFile(stand, "#!/bin/sh\n{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } >> '" +
                             record.string() + "'\necho stand-in output\n");
        fs::permissions(stand, fs::perms::owner_all);
    }
    std::ofstream(install / "config" / "VELKrate.cfg", std::ios::app) << "LSPOST " << program.string() << "\n";

    const fs::path work = root / "work";
    fs::copy(kExample, work, fs::copy_options::recursive);
    WriteFile(work / "study.ctl", ControlWith("OUTPUT_FORMAT hypergraph", "OUTPUT_FORMAT LSPOST"));
    const RunResult run = RunWithTools(work, install, tools, {"study.ctl"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string recorded = ReadFile(record);
    EXPECT_EQ(recorded.rfind("cwd=" + work.string() + "\narg=c=lspost/master.cfile\n", 0), 0u) << recorded;
    EXPECT_NE(recorded.find("arg=images/lc1_sub1_sig1_exp.png\narg=-resize\narg=390x254\n"), std::string::npos);
    for (const char *file : {"lspost/master.sh", "lspost/master.cfile", "lspost/loadcase_1.cfile",
                             "lspost/lc1_sub1_sig1.cfile", "curves/lc1_sub1_sig1_exp.cur", "html/result_VELKrate.html"})
        EXPECT_TRUE(fs::exists(work / file)) << file;
    // The scripts' output, appended to the open log, stays in front of the run's later lines.
    const std::string log = ReadFile(work / "VELKrate.log");
    const size_t standIn = log.find("stand-in output\n");
    ASSERT_NE(standIn, std::string::npos) << log;
    EXPECT_LT(log.find("Writing session files and starting postprocessor\n"), standIn);
    EXPECT_GT(log.find("VELKrate successful terminated\n"), standIn);
    EXPECT_FALSE(fs::exists(work / "images" / "lc1_sub1_sig1_exp.png"));  // no image pass in post-processor mode
}

// HyperGraph and PAM-View draw only load cases with signals of their own: the
// example's first load case, made of two subloadcases, gets no diagrams from
// them, and the run says so once, in VELKrate.msg and on stderr, naming that
// load case alone. LS-PrePost draws the subloadcases and says nothing. The
// configured program is a recording stand-in of ours (it also leaves the
// PostScript file that HyperGraph's script waits for); convert and gs are
// stand-ins too.
TEST(PostProcessorRun, HyperGraphAndPamViewWarnOnceThatSubloadcasesGetNoDiagrams) {
    const std::string warned =
        " draws no diagrams for subloadcases: the signals of load case(s) Frontal_FW56 get no diagrams\n";
    const struct {
        const char *key;           // the line of VELKrate.cfg
        const char *outputFormat;  // the control file's line
        const char *session;       // a session file of the second load case, drawn
        std::string warning;       // empty: none
    } cases[] = {
        {"PAMVIEW", "OUTPUT_FORMAT pamview", "pamview/lc2_sig1_exp.cmdf", "Warning: PAM-View" + warned},
        {"HYPERGRAPH", "OUTPUT_FORMAT hypergraph", "hypergraph/lc2_sig1.mvw", "Warning: HyperGraph" + warned},
        {"LSPOST", "OUTPUT_FORMAT LSPOST", "lspost/lc2_sig1.cfile", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        TempDir root;
        const fs::path install = CopyInstallation(root.path());
        const fs::path record = root / "record.txt";
        const fs::path program = root / "bin" / "postprocessor";
        const fs::path tools = root / "tools";
        for (const fs::path &stand : {program, tools / "convert", tools / "gs"}) {
            fs::create_directories(stand.parent_path());
            WriteFile(stand, "#!/bin/sh\necho \"$0 $*\" >> '" + record.string() +
                                 "'\nif [ -d images ]; then : > images/curves.ps; fi\n");
            fs::permissions(stand, fs::perms::owner_all);
        }
        std::ofstream(install / "config" / "VELKrate.cfg", std::ios::app) << c.key << " " << program.string() << "\n";

        const fs::path work = root / "work";
        fs::copy(kExample, work, fs::copy_options::recursive);
        WriteFile(work / "study.ctl", ControlWith("OUTPUT_FORMAT hypergraph", c.outputFormat));
        const RunResult run = RunWithTools(work, install, tools, {"study.ctl"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadFile(record).find(program.string() + " "), std::string::npos);  // the program ran
        EXPECT_TRUE(fs::is_regular_file(work / c.session)) << c.session;
        const std::string messages = ReadFile(work / "VELKrate.msg");
        for (const std::string *text : {&run.err, &messages}) {
            EXPECT_EQ(text->find("subloadcases"), text->rfind("subloadcases")) << *text;  // once
            if (c.warning.empty())
                EXPECT_EQ(text->find("draws no diagrams"), std::string::npos) << *text;
            else
                EXPECT_NE(text->find(c.warning), std::string::npos) << *text;
        }
        EXPECT_NE(ReadFile(work / "VELKrate.log").find("VELKrate successful terminated\n"), std::string::npos);
    }
}

// The post-processor a run starts may be a bare name that PATH finds, as the
// start script's csh finds it; the programs a run does not start (not named
// by OUTPUT_FORMAT, or no HTML pass: code 1, a word without E, H, L or P, -p)
// are never looked for, so missing ones do not matter.
TEST(PostProcessorRun, ABareNameIsFoundOnPathAndProgramsTheRunDoesNotStartAreNotLookedFor) {
    const struct {
        const char *outputFormat;
        std::vector<std::string> options;
        bool started;  // the LS-PrePost stand-in ran
    } cases[] = {
        {"OUTPUT_FORMAT LSPOST", {}, true},
        {"OUTPUT_FORMAT LSPOST", {"-p"}, false},
        {"OUTPUT_FORMAT hypergraph", {"-p"}, false},
        {"OUTPUT_FORMAT pamview", {"-p"}, false},
        {"OUTPUT_FORMAT E", {}, false},
        {"OUTPUT_FORMAT xyz", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.outputFormat) + (c.options.empty() ? "" : " -p"));
        TempDir root;
        const fs::path install = CopyInstallation(root.path());
        std::ofstream(install / "config" / "VELKrate.cfg", std::ios::app)
            << "LSPOST lsprepost\nHYPERGRAPH /opt/nowhere/hw\nPAMVIEW pamview-nowhere\n";
        const fs::path record = root / "record.txt";
        const fs::path tools = root / "tools";
        fs::create_directories(tools);
        for (const char *name : {"lsprepost", "convert"}) {
            WriteFile(tools / name, std::string("#!/bin/sh\necho ") + name + " \"$@\" >> '" + record.string() + "'\n");
            fs::permissions(tools / name, fs::perms::owner_all);
        }

        const fs::path work = root / "work";
        fs::copy(kExample, work, fs::copy_options::recursive);
        WriteFile(work / "study.ctl", ControlWith("OUTPUT_FORMAT hypergraph", c.outputFormat));
        std::vector<std::string> args = c.options;
        args.push_back("study.ctl");
        const RunResult run = RunWithTools(work, install, tools, args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
        EXPECT_NE(ReadFile(work / "VELKrate.log").find("VELKrate successful terminated\n"), std::string::npos);
        if (c.started) {
            const std::string recorded = ReadFile(record);
            EXPECT_EQ(recorded.rfind("lsprepost c=lspost/master.cfile\n", 0), 0u) << recorded;
            EXPECT_NE(recorded.find("convert images/lc1_sub1_sig1_exp.png -resize 390x254"), std::string::npos);
        } else {
            EXPECT_FALSE(fs::exists(record));
        }
    }
}

}  // namespace
