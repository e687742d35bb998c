// Keywords and layouts of the three text curve formats that the program both
// reads (curve_reader) and writes (the curve export of the reports), in one
// place so that what is written is what is read.
#pragma once

// XYDATA: blocks "XYDATA, <name>" ... "ENDATA"; one "x y" pair a line.
inline constexpr char kXydataKeyword[] = "XYDATA";
inline constexpr char kXydataEnd[] = "ENDATA";

// Curveplot: the keyword line, a title line, the abscissa and ordinate labels
// and an empty line; then per curve "<name> #pts=<count>", "x y" lines and
// "endcurve", the next curve's head right behind it.
inline constexpr char kCurveplotKeyword[] = "Curveplot";
inline constexpr int kCurveplotHeadLines = 4;
inline constexpr int kCurveplotAbscissaLine = 1;  // among the head lines, from 0
inline constexpr char kCurveplotPointsTag[] = "#pts=";
inline constexpr char kCurveplotEnd[] = "endcurve";

// PAM-View: per curve a count line in fixed columns (counted from 1), header
// lines, then one point a line in two fixed 20-column fields.
struct CurveColumns {
    int first;
    int last;
    constexpr int Width() const { return last - first + 1; }
};
inline constexpr CurveColumns kPamviewPointCountColumns{1, 5};
inline constexpr CurveColumns kPamviewNameColumns{6, 17};
inline constexpr CurveColumns kPamviewHeaderCountColumns{18, 22};
inline constexpr CurveColumns kPamviewXColumns{1, 20};
inline constexpr CurveColumns kPamviewYColumns{21, 40};
inline constexpr char kPamviewTitle[] = "Title";
inline constexpr char kPamviewAbscissaUnit[] = "Abs_unit";
inline constexpr char kPamviewOrdinateUnit[] = "Ord_unit";
inline constexpr char kPamviewTimeDimension[] = "TI";  // an abscissa in time: no unit text
// The export writes six header lines: an empty line, the ordinate and the
// abscissa quantity, Title, Abs_unit and Ord_unit.
inline constexpr int kPamviewWrittenHeaderLines = 6;
