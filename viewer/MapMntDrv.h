#pragma once
// The batch-of-records display: a numbered series of record files, mapped
// by the data map set, drawn as one long record whose virtual traces run
// through all files with one empty trace (a gap) between neighbouring files.
//
// It is the X-T display over another trace source: virtual trace t
// (1-based) is the map set's virtual trace t - 1. What differs: a gap has no
// samples (its columns keep the background, time lines included; in wiggle
// mode neither curve nor ticks), the trace labels name the file and the
// trace inside it, the cursor never rests on a gap, the cursor texts add the
// file name, the display starts at gain -5 and its empty plate reads
// "一批面波记录". It has no interference marking.
//
// The renderers ask for each trace's samples once per draw, and a lookup
// is a binary search over the files.
#include <cstdint>
#include <string>

#include "records/QTRMap.h"
#include "viewer/XTMntDrv.h"

namespace kvd {

class TMapMntDrv : public TXTMntDrv {
public:
    explicit TMapMntDrv(ImageControl* Simg);

    // The page's texts for the cursor's file name, trace, time and sample.
    void SetCsrDsc(TextSink Cnm, TextSink Trn, TextSink Tim, TextSink Smp);
    // Shows the batch of SrcMap when it holds one (else nothing happens).
    // The map set must keep that batch until FreeData or the next SetData.
    void SetData(const TDataMapSet* SrcMap);
    void FreeData();

    void ClampCsr() override;
    void PutCsrDsc() override;
    void CsrLeft() override;
    void CsrRight() override;

    // A trace of the record without samples: the gap between two files.
    bool IsGap(std::int32_t t) const;

    // The trace scale's labels: the file and trace at the view's left and
    // right end ("REC1.DAT/Trace 1"; the right one without the file name
    // when it names the left one's file). `inside`: the view ends inside
    // the record (the right label sits at the right end).
    struct TrcLabels {
        std::string left, right;
        bool inside = true;
    };
    TrcLabels LabelTexts() const;

    const TDataMapSet* Mmap = nullptr;  // the batch shown (not owned)
    TextSink Ccnm;                      // cursor's file name

protected:
    const std::int32_t* TrcData(std::int32_t t) const override;
    void DrawTrcLabels(Canvas& h) override;
    // Never a gap: the trace before or after it, by the side clicked.
    int CsrTrcAt(int Cx) const override;

private:
    // Name + "/Trace " + (Tn + 1) of virtual trace t (1-based), or of the
    // trace beside it (t + step) when t is a gap.
    void TrcLabel(std::int32_t t, std::int32_t step, std::string& name, std::string& label) const;
    // Steps the cursor one trace by d (+1, -1), over a gap.
    void CsrStep(std::int32_t d);
};

}  // namespace kvd
