object dlgCfg: TdlgCfg
  Left = 245
  Top = 108
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Orvano Settings'
  ClientHeight = 512
  ClientWidth = 449
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnClose = FormClose
  OnShow = FormShow
  object pgMain: TPageControl
    Tag = -1
    Left = 8
    Top = 8
    Width = 433
    Height = 464
    ActivePage = tabAudio
    TabOrder = 0
    object tabAudio: TTabSheet
      Caption = 'Audio'
      object grpSync: TExtGroupBox
        Left = 6
        Top = 4
        Width = 413
        Height = 100
        Caption = ' Synchronisation '
        TabOrder = 0
        CaptionEnglish = ' Synchronization '
        CaptionGerman = ' Synchronisation '
        object lbMode: TExtLabel
          Left = 12
          Top = 21
          Width = 30
          Height = 13
          Caption = 'Modus:'
          CaptionEnglish = 'Mode:'
          CaptionGerman = 'Modus:'
        end
        object lbStartStop: TExtLabel
          Left = 12
          Top = 44
          Width = 140
          Height = 13
          Caption = 'Start / Stop Synchronisation:'
          CaptionEnglish = 'Start / Stop Synchronization:'
          CaptionGerman = 'Start / Stop Synchronisation:'
        end
        object btnMaster: TExtRadioButton
          Left = 64
          Top = 19
          Width = 90
          Height = 17
          Caption = '&Master'
          TabOrder = 0
          OnClick = btnMasterClick
          CaptionEnglish = '&Master'
          CaptionGerman = '&Master'
        end
        object btnSlave: TExtRadioButton
          Left = 160
          Top = 19
          Width = 90
          Height = 17
          Caption = 'Sla&ve'
          TabOrder = 1
          OnClick = btnSlaveClick
          CaptionEnglish = 'Sla&ve'
          CaptionGerman = 'Sla&ve'
        end
        object btnAutonom: TExtRadioButton
          Left = 256
          Top = 19
          Width = 120
          Height = 17
          Caption = 'Auto&nom'
          TabOrder = 2
          OnClick = btnAutonomClick
          CaptionEnglish = '&Autonomous'
          CaptionGerman = 'Auto&nom'
        end
        object chkSyncPlay: TExtCheckBox
          Left = 24
          Top = 60
          Width = 180
          Height = 17
          Caption = 'der &Wiedergabeger'#228'te'
          TabOrder = 3
          OnClick = chkSyncPlayClick
          CaptionEnglish = 'of &Playback Devices'
          CaptionGerman = 'der &Wiedergabeger'#228'te'
        end
        object chkSyncRec: TExtCheckBox
          Left = 216
          Top = 60
          Width = 180
          Height = 17
          Caption = 'der &Aufnahmeger'#228'te'
          TabOrder = 4
          OnClick = chkSyncRecClick
          CaptionEnglish = 'of &Record Devices'
          CaptionGerman = 'der &Aufnahmeger'#228'te'
        end
        object chkSyncGroup: TExtCheckBox
          Left = 24
          Top = 78
          Width = 260
          Height = 17
          Caption = 'der Aufnahme- &und Wiedergabeger'#228'te'
          TabOrder = 5
          OnClick = chkSyncGroupClick
          CaptionEnglish = 'of Record a&nd Play Devices'
          CaptionGerman = 'der Aufnahme- &und Wiedergabeger'#228'te'
        end
      end
      object grpDsnd: TExtGroupBox
        Left = 6
        Top = 108
        Width = 413
        Height = 190
        Caption = ' Direct Sound '
        TabOrder = 1
        CaptionEnglish = ' Direct Sound '
        CaptionGerman = ' Direct Sound '
        object lbMs: TLabel
          Left = 178
          Top = 40
          Width = 24
          Height = 13
          Alignment = taRightJustify
          AutoSize = False
          Caption = '60'
        end
        object lbMsLabel: TLabel
          Left = 205
          Top = 40
          Width = 13
          Height = 13
          Caption = 'ms'
        end
        object lb1ms: TLabel
          Left = 4
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '1'
        end
        object lb10ms: TLabel
          Left = 39
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '10'
        end
        object lb20ms: TLabel
          Left = 77
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '20'
        end
        object lb30ms: TLabel
          Left = 116
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '30'
        end
        object lb40ms: TLabel
          Left = 154
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '40'
        end
        object lb50ms: TLabel
          Left = 193
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '50'
        end
        object lb60ms: TLabel
          Left = 231
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '60'
        end
        object lb70ms: TLabel
          Left = 270
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '70'
        end
        object lb80ms: TLabel
          Left = 308
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '80'
        end
        object lb90ms: TLabel
          Left = 347
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '90'
        end
        object lb100ms: TLabel
          Left = 385
          Top = 88
          Width = 24
          Height = 13
          Alignment = taCenter
          AutoSize = False
          Caption = '100'
        end
        object btnAutoLatency: TExtRadioButton
          Left = 12
          Top = 18
          Width = 260
          Height = 17
          Caption = ' Automatische &Latenz Erkennung'
          TabOrder = 0
          OnClick = btnAutoLatencyClick
          CaptionEnglish = ' Automatic &Latency Adjustment'
          CaptionGerman = ' Automatische &Latenz Erkennung'
        end
        object btnManLatency: TExtRadioButton
          Left = 12
          Top = 38
          Width = 164
          Height = 17
          Caption = ' Latenz manuell &einstellen:'
          TabOrder = 1
          OnClick = btnManLatencyClick
          CaptionEnglish = ' Adj&ust Latency Manually:'
          CaptionGerman = ' Latenz manuell &einstellen:'
        end
        object barLatency: TTrackBar
          Left = 8
          Top = 58
          Width = 397
          Height = 30
          Min = 1
          Max = 100
          PageSize = 10
          Frequency = 1
          Position = 60
          TabOrder = 2
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = barLatencyChange
        end
        object chkWriteIsPlayCursor: TExtCheckBox
          Left = 12
          Top = 108
          Width = 260
          Height = 17
          Caption = ' &Optimiertes Cursor Handling'
          TabOrder = 3
          OnClick = chkWriteIsPlayCursorClick
          CaptionEnglish = ' &Optimized Cursor Handling'
          CaptionGerman = ' &Optimiertes Cursor Handling'
        end
        object chkRestricted: TExtCheckBox
          Left = 12
          Top = 132
          Width = 186
          Height = 17
          Caption = ' Wiedergabe Format begrenzen auf:'
          TabOrder = 4
          OnClick = chkRestrictedClick
          CaptionEnglish = ' Restrict Playback Format to:'
          CaptionGerman = ' Wiedergabe Format begrenzen auf:'
        end
        object boxRestrictedRes: TComboBox
          Left = 200
          Top = 130
          Width = 64
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            '8 bit'
            '16 bit')
          TabOrder = 5
          OnChange = boxRestrictedResChange
        end
        object boxRestrictedRate: TComboBox
          Left = 270
          Top = 130
          Width = 80
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            '22050 Hz'
            '44100 Hz'
            '48000 Hz')
          TabOrder = 6
          OnChange = boxRestrictedRateChange
        end
        object lbstereo: TLabel
          Left = 358
          Top = 134
          Width = 32
          Height = 13
          Caption = 'Stereo'
        end
        object chkRestrictedDev: TExtCheckBox
          Left = 12
          Top = 160
          Width = 228
          Height = 17
          Caption = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
          TabOrder = 7
          OnClick = chkRestrictedDevClick
          CaptionEnglish = ' Available Playback Devices limited to:'
          CaptionGerman = ' Verf'#252'gbare Wiedergabeger'#228'te begrenzen auf:'
        end
        object boxDevices: TComboBox
          Left = 244
          Top = 158
          Width = 150
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            'No Device Available'
            'Orvix-M Playback 1-2'
            'Orvix-M Playback 3-4'
            'Orvix-M Playback 5-6'
            'Orvix-M Playback 7-8')
          TabOrder = 8
          OnChange = boxDevicesChange
        end
      end
      object grpGsif: TGroupBox
        Left = 6
        Top = 302
        Width = 413
        Height = 80
        Caption = ' GigaSampler '
        TabOrder = 2
        object lbGranularity: TExtLabel
          Left = 12
          Top = 18
          Width = 60
          Height = 13
          Caption = 'Granularit'#228't:'
          CaptionEnglish = 'Granularity:'
          CaptionGerman = 'Granularit'#228't:'
        end
        object lbFine: TExtLabel
          Left = 12
          Top = 46
          Width = 20
          Height = 13
          Caption = 'Fein'
          CaptionEnglish = 'Fine'
          CaptionGerman = 'Fein'
        end
        object lbCoarse: TExtLabel
          Left = 156
          Top = 46
          Width = 30
          Height = 13
          Caption = 'Grob'
          CaptionEnglish = 'Coarse'
          CaptionGerman = 'Grob'
        end
        object lbGsifLatency: TExtLabel
          Left = 212
          Top = 18
          Width = 40
          Height = 13
          Caption = 'Latenz:'
          CaptionEnglish = 'Latency:'
          CaptionGerman = 'Latenz:'
        end
        object lbLow: TExtLabel
          Left = 212
          Top = 46
          Width = 40
          Height = 13
          Caption = 'Niedrig'
          CaptionEnglish = 'Low'
          CaptionGerman = 'Niedrig'
        end
        object lbHigh: TExtLabel
          Left = 374
          Top = 46
          Width = 30
          Height = 13
          Caption = 'Hoch'
          CaptionEnglish = 'High'
          CaptionGerman = 'Hoch'
        end
        object tckKerning: TTrackBar
          Left = 40
          Top = 36
          Width = 112
          Height = 30
          Max = 3
          PageSize = 1
          Frequency = 1
          Position = 3
          TabOrder = 0
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = tckKerningChange
        end
        object tckPreload: TTrackBar
          Left = 246
          Top = 36
          Width = 124
          Height = 30
          Min = 2
          Max = 50
          PageSize = 1
          Frequency = 2
          Position = 8
          TabOrder = 1
          TickMarks = tmBottomRight
          TickStyle = tsAuto
          OnChange = tckPreloadChange
        end
      end
      object grpCommon: TExtGroupBox
        Left = 6
        Top = 386
        Width = 413
        Height = 44
        Caption = ' Allgemein '
        TabOrder = 3
        CaptionEnglish = ' Common '
        CaptionGerman = ' Allgemein '
        object chkNoMsgRate: TExtCheckBox
          Left = 12
          Top = 18
          Width = 395
          Height = 17
          Caption = ' &Fehlermeldungen zu Clock- und Sampleratenkonflikten deaktivieren'
          TabOrder = 0
          OnClick = chkNoMsgRateClick
          CaptionEnglish = ' Deactivate &Error Messages caused by Clock or Samplerate Conflicts '
          CaptionGerman = ' &Fehlermeldungen zu Clock- und Sampleratenkonflikten deaktivieren'
        end
      end
    end
    object tabMidi: TTabSheet
      Caption = 'Midi'
      object grpMidiFilter: TExtGroupBox
        Left = 6
        Top = 4
        Width = 413
        Height = 426
        Caption = ' Filter '
        TabOrder = 0
        CaptionEnglish = ' Filter '
        CaptionGerman = ' Filter '
        object lbDevice: TExtLabel
          Left = 12
          Top = 22
          Width = 40
          Height = 13
          Caption = 'Ger'#228'&t:'
          FocusControl = lstDevice
          CaptionEnglish = '&Device:'
          CaptionGerman = 'Ger'#228'&t:'
        end
        object lstDevice: TComboBox
          Tag = -1
          Left = 64
          Top = 18
          Width = 160
          Height = 21
          Style = csDropDownList
          ItemHeight = 13
          Items.Strings = (
            'Orvix-M Midi Out 1'
            'Orvix-M Midi Out 2'
            'Orvix-M Midi In 1'
            'Orvix-M Midi In 2')
          TabOrder = 0
          OnChange = lstDeviceChange
        end
        object chkOptStream: TExtCheckBox
          Left = 232
          Top = 20
          Width = 175
          Height = 17
          Caption = 'Midi St&ream Optimierung aktiv'
          TabOrder = 1
          OnClick = chkOptStreamClick
          CaptionEnglish = 'Midi St&ream Optimizing active'
          CaptionGerman = 'Midi St&ream Optimierung aktiv'
        end
        object chkFiltersON: TExtCheckBox
          Left = 12
          Top = 52
          Width = 140
          Height = 17
          Caption = 'Filter akti&v'
          Checked = True
          State = cbChecked
          TabOrder = 2
          OnClick = chkFiltersONClick
          CaptionEnglish = 'Filters acti&ve'
          CaptionGerman = 'Filter akti&v'
        end
        object grpCommands: TExtGroupBox
          Left = 8
          Top = 76
          Width = 397
          Height = 250
          Caption = ' Befehlsfilter '
          TabOrder = 3
          CaptionEnglish = ' Command Filters '
          CaptionGerman = ' Befehlsfilter '
          object pgFilterView: TPageControl
            Tag = -1
            Left = 8
            Top = 18
            Width = 381
            Height = 224
            ActivePage = tabCmdView
            Style = tsFlatButtons
            TabOrder = 0
            OnChange = pgFilterViewChange
            object tabCmdView: TTabSheet
              Caption = 'View by Command'
              object pnCmdView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
                object lstCommand: TComboBox
                  Tag = -1
                  Left = 8
                  Top = 8
                  Width = 180
                  Height = 21
                  Style = csDropDownList
                  ItemHeight = 13
                  Items.Strings = (
                    'Note on'
                    'Note off'
                    'Polyphonic Aftertouch'
                    'Channel Aftertouch'
                    'Control / Mode change'
                    'Program Change'
                    'Pitch Wheel Control')
                  TabOrder = 0
                  OnChange = lstCommandChange
                end
                object chkChn1: TExtCheckBox
                  Tag = 0
                  Left = 8
                  Top = 44
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 1'
                  TabOrder = 1
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 1'
                  CaptionGerman = 'Kan. 1'
                end
                object chkChn2: TExtCheckBox
                  Tag = 1
                  Left = 8
                  Top = 66
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 2'
                  TabOrder = 2
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 2'
                  CaptionGerman = 'Kan. 2'
                end
                object chkChn3: TExtCheckBox
                  Tag = 2
                  Left = 8
                  Top = 88
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 3'
                  TabOrder = 3
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 3'
                  CaptionGerman = 'Kan. 3'
                end
                object chkChn4: TExtCheckBox
                  Tag = 3
                  Left = 8
                  Top = 110
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 4'
                  TabOrder = 4
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 4'
                  CaptionGerman = 'Kan. 4'
                end
                object chkChn5: TExtCheckBox
                  Tag = 4
                  Left = 98
                  Top = 44
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 5'
                  TabOrder = 5
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 5'
                  CaptionGerman = 'Kan. 5'
                end
                object chkChn6: TExtCheckBox
                  Tag = 5
                  Left = 98
                  Top = 66
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 6'
                  TabOrder = 6
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 6'
                  CaptionGerman = 'Kan. 6'
                end
                object chkChn7: TExtCheckBox
                  Tag = 6
                  Left = 98
                  Top = 88
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 7'
                  TabOrder = 7
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 7'
                  CaptionGerman = 'Kan. 7'
                end
                object chkChn8: TExtCheckBox
                  Tag = 7
                  Left = 98
                  Top = 110
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 8'
                  TabOrder = 8
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 8'
                  CaptionGerman = 'Kan. 8'
                end
                object chkChn9: TExtCheckBox
                  Tag = 8
                  Left = 188
                  Top = 44
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 9'
                  TabOrder = 9
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 9'
                  CaptionGerman = 'Kan. 9'
                end
                object chkChn10: TExtCheckBox
                  Tag = 9
                  Left = 188
                  Top = 66
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 10'
                  TabOrder = 10
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 10'
                  CaptionGerman = 'Kan. 10'
                end
                object chkChn11: TExtCheckBox
                  Tag = 10
                  Left = 188
                  Top = 88
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 11'
                  TabOrder = 11
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 11'
                  CaptionGerman = 'Kan. 11'
                end
                object chkChn12: TExtCheckBox
                  Tag = 11
                  Left = 188
                  Top = 110
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 12'
                  TabOrder = 12
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 12'
                  CaptionGerman = 'Kan. 12'
                end
                object chkChn13: TExtCheckBox
                  Tag = 12
                  Left = 278
                  Top = 44
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 13'
                  TabOrder = 13
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 13'
                  CaptionGerman = 'Kan. 13'
                end
                object chkChn14: TExtCheckBox
                  Tag = 13
                  Left = 278
                  Top = 66
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 14'
                  TabOrder = 14
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 14'
                  CaptionGerman = 'Kan. 14'
                end
                object chkChn15: TExtCheckBox
                  Tag = 14
                  Left = 278
                  Top = 88
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 15'
                  TabOrder = 15
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 15'
                  CaptionGerman = 'Kan. 15'
                end
                object chkChn16: TExtCheckBox
                  Tag = 15
                  Left = 278
                  Top = 110
                  Width = 80
                  Height = 17
                  Caption = 'Kan. 16'
                  TabOrder = 16
                  OnClick = chkChnClick
                  CaptionEnglish = 'Chn. 16'
                  CaptionGerman = 'Kan. 16'
                end
                object lbAllChannels: TExtLabel
                  Left = 8
                  Top = 160
                  Width = 250
                  Height = 13
                  Caption = 'Schalte Filter f'#252'r diesen Befehl f'#252'r alle Kan'#228'le'
                  CaptionEnglish = 'Switch Filter for this Command for all Channels'
                  CaptionGerman = 'Schalte Filter f'#252'r diesen Befehl f'#252'r alle Kan'#228'le'
                end
                object btnSetAll: TExtButton
                  Left = 264
                  Top = 154
                  Width = 48
                  Height = 25
                  Caption = 'An'
                  TabOrder = 17
                  OnClick = btnSetAllClick
                  CaptionEnglish = 'On'
                  CaptionGerman = 'An'
                end
                object btnClearAll: TExtButton
                  Left = 318
                  Top = 154
                  Width = 48
                  Height = 25
                  Caption = 'Aus'
                  TabOrder = 18
                  OnClick = btnClearAllClick
                  CaptionEnglish = 'Off'
                  CaptionGerman = 'Aus'
                end
              end
            end
            object tabChnView: TTabSheet
              Caption = 'View by Channel'
              object pnChnView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
                object lstChannel: TComboBox
                  Tag = -1
                  Left = 8
                  Top = 8
                  Width = 120
                  Height = 21
                  Style = csDropDownList
                  ItemHeight = 13
                  Items.Strings = (
                    'Kanal 1'
                    'Kanal 2'
                    'Kanal 3'
                    'Kanal 4'
                    'Kanal 5'
                    'Kanal 6'
                    'Kanal 7'
                    'Kanal 8'
                    'Kanal 9'
                    'Kanal 10'
                    'Kanal 11'
                    'Kanal 12'
                    'Kanal 13'
                    'Kanal 14'
                    'Kanal 15'
                    'Kanal 16')
                  TabOrder = 0
                  OnChange = lstChannelChange
                end
                object chkCmdNoteOn: TCheckBox
                  Tag = 0
                  Left = 8
                  Top = 44
                  Width = 170
                  Height = 17
                  Caption = 'Note &on'
                  TabOrder = 1
                  OnClick = chkCmdClick
                end
                object chkCmdNoteOff: TCheckBox
                  Tag = 1
                  Left = 8
                  Top = 66
                  Width = 170
                  Height = 17
                  Caption = 'Note o&ff'
                  TabOrder = 2
                  OnClick = chkCmdClick
                end
                object chkCmdPolyAftertouch: TCheckBox
                  Tag = 2
                  Left = 8
                  Top = 88
                  Width = 170
                  Height = 17
                  Caption = 'Po&lyphonic Aftertouch'
                  TabOrder = 3
                  OnClick = chkCmdClick
                end
                object chkCmdChnAftertouch: TCheckBox
                  Tag = 3
                  Left = 8
                  Top = 110
                  Width = 170
                  Height = 17
                  Caption = 'Cha&nnel Aftertouch'
                  TabOrder = 4
                  OnClick = chkCmdClick
                end
                object chkCmdModeChange: TCheckBox
                  Tag = 4
                  Left = 192
                  Top = 44
                  Width = 170
                  Height = 17
                  Caption = 'Control/Mode c&hange'
                  TabOrder = 5
                  OnClick = chkCmdClick
                end
                object chkCmdProgramChange: TCheckBox
                  Tag = 5
                  Left = 192
                  Top = 66
                  Width = 170
                  Height = 17
                  Caption = 'Progra&m change'
                  TabOrder = 6
                  OnClick = chkCmdClick
                end
                object chkCmdPitchWheel: TCheckBox
                  Tag = 6
                  Left = 192
                  Top = 88
                  Width = 170
                  Height = 17
                  Caption = 'Pitch &Wheel Control'
                  TabOrder = 7
                  OnClick = chkCmdClick
                end
              end
            end
            object tabMatrixView: TTabSheet
              Caption = 'View by Matrix'
              object pnMatrixView: TPanel
                Left = 0
                Top = 0
                Width = 373
                Height = 196
                Align = alClient
                BevelOuter = bvNone
                TabOrder = 0
                object pnChnLabels: TPanel
                  Left = 0
                  Top = 4
                  Width = 373
                  Height = 16
                  BevelOuter = bvNone
                  TabOrder = 0
                  object lbChn1: TLabel
                    Left = 116
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '1'
                  end
                  object lbChn2: TLabel
                    Left = 131
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '2'
                  end
                  object lbChn3: TLabel
                    Left = 146
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '3'
                  end
                  object lbChn4: TLabel
                    Left = 161
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '4'
                  end
                  object lbChn5: TLabel
                    Left = 176
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '5'
                  end
                  object lbChn6: TLabel
                    Left = 191
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '6'
                  end
                  object lbChn7: TLabel
                    Left = 206
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '7'
                  end
                  object lbChn8: TLabel
                    Left = 221
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '8'
                  end
                  object lbChn9: TLabel
                    Left = 236
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '9'
                  end
                  object lbChn10: TLabel
                    Left = 251
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '10'
                  end
                  object lbChn11: TLabel
                    Left = 266
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '11'
                  end
                  object lbChn12: TLabel
                    Left = 281
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '12'
                  end
                  object lbChn13: TLabel
                    Left = 296
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '13'
                  end
                  object lbChn14: TLabel
                    Left = 311
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '14'
                  end
                  object lbChn15: TLabel
                    Left = 326
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '15'
                  end
                  object lbChn16: TLabel
                    Left = 341
                    Top = 2
                    Width = 15
                    Height = 13
                    Alignment = taCenter
                    AutoSize = False
                    Caption = '16'
                  end
                end
                object pnMatrixRow0: TPanel
                  Tag = 0
                  Left = 0
                  Top = 22
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Note on'
                  TabOrder = 1
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow1: TPanel
                  Tag = 1
                  Left = 0
                  Top = 46
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Note off'
                  TabOrder = 2
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow2: TPanel
                  Tag = 2
                  Left = 0
                  Top = 70
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Poly. Aftertouch'
                  TabOrder = 3
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow3: TPanel
                  Tag = 3
                  Left = 0
                  Top = 94
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Chn. Aftertouch'
                  TabOrder = 4
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow4: TPanel
                  Tag = 4
                  Left = 0
                  Top = 118
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Mode change'
                  TabOrder = 5
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow5: TPanel
                  Tag = 5
                  Left = 0
                  Top = 142
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Program change'
                  TabOrder = 6
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
                object pnMatrixRow6: TPanel
                  Tag = 6
                  Left = 0
                  Top = 166
                  Width = 373
                  Height = 22
                  Alignment = taLeftJustify
                  Caption = ' Pitch Weel Control'
                  TabOrder = 7
                  object TCheckBox
                    Tag = 0
                    Left = 116
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 0
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 1
                    Left = 131
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 1
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 2
                    Left = 146
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 2
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 3
                    Left = 161
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 3
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 4
                    Left = 176
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 4
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 5
                    Left = 191
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 5
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 6
                    Left = 206
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 6
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 7
                    Left = 221
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 7
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 8
                    Left = 236
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 8
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 9
                    Left = 251
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 9
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 10
                    Left = 266
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 10
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 11
                    Left = 281
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 11
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 12
                    Left = 296
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 12
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 13
                    Left = 311
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 13
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 14
                    Left = 326
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 14
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                  object TCheckBox
                    Tag = 15
                    Left = 341
                    Top = 2
                    Width = 14
                    Height = 17
                    TabOrder = 15
                    OnClick = chkMatrixClick
                    OnKeyDown = chkMatrixKeyDown
                  end
                end
              end
            end
          end
        end
        object grpSysData: TExtGroupBox
          Left = 8
          Top = 332
          Width = 397
          Height = 86
          Caption = ' System Daten Filter '
          TabOrder = 4
          CaptionEnglish = ' System Data Filters '
          CaptionGerman = ' System Daten Filter '
          object pnSysData: TPanel
            Left = 2
            Top = 15
            Width = 393
            Height = 69
            Align = alClient
            BevelOuter = bvNone
            TabOrder = 0
            object chkSysSysExclusive: TCheckBox
              Tag = 0
              Left = 8
              Top = 1
              Width = 126
              Height = 17
              Caption = 'System E&xclusive'
              TabOrder = 0
              OnClick = chkSysDataClick
            end
            object chkSysTimeCode: TCheckBox
              Tag = 1
              Left = 8
              Top = 18
              Width = 126
              Height = 17
              Caption = 'Midi &Time Code'
              TabOrder = 1
              OnClick = chkSysDataClick
            end
            object chkSysSongPosition: TCheckBox
              Tag = 2
              Left = 8
              Top = 35
              Width = 126
              Height = 17
              Caption = 'Son&g Position Pointer'
              TabOrder = 2
              OnClick = chkSysDataClick
            end
            object chkSysSongSelect: TCheckBox
              Tag = 3
              Left = 8
              Top = 52
              Width = 126
              Height = 17
              Caption = 'Song Sele&ct'
              TabOrder = 3
              OnClick = chkSysDataClick
            end
            object chkSysTuneRequest: TCheckBox
              Tag = 6
              Left = 138
              Top = 1
              Width = 126
              Height = 17
              Caption = 'Tune Re&quest'
              TabOrder = 4
              OnClick = chkSysDataClick
            end
            object chkSysTimeClock: TCheckBox
              Tag = 7
              Left = 138
              Top = 18
              Width = 126
              Height = 17
              Caption = 'Time Cloc&k'
              TabOrder = 5
              OnClick = chkSysDataClick
            end
            object chkSysStart: TCheckBox
              Tag = 9
              Left = 138
              Top = 35
              Width = 126
              Height = 17
              Caption = '&Start'
              TabOrder = 6
              OnClick = chkSysDataClick
            end
            object chkSysContinue: TCheckBox
              Tag = 10
              Left = 138
              Top = 52
              Width = 126
              Height = 17
              Caption = 'Cont&inue'
              TabOrder = 7
              OnClick = chkSysDataClick
            end
            object chkSysStop: TCheckBox
              Tag = 11
              Left = 268
              Top = 1
              Width = 126
              Height = 17
              Caption = 'Sto&p'
              TabOrder = 8
              OnClick = chkSysDataClick
            end
            object chkSysActiveSensing: TCheckBox
              Tag = 13
              Left = 268
              Top = 18
              Width = 126
              Height = 17
              Caption = '&Active Sensing'
              TabOrder = 9
              OnClick = chkSysDataClick
            end
            object chkSysSystemReset: TCheckBox
              Tag = 14
              Left = 268
              Top = 35
              Width = 126
              Height = 17
              Caption = 'S&ystem Reset'
              TabOrder = 10
              OnClick = chkSysDataClick
            end
          end
        end
      end
    end
  end
  object btnNext: TExtButton
    Left = 8
    Top = 480
    Width = 41
    Height = 25
    Caption = '>>'
    TabOrder = 1
    OnClick = btnNextClick
    CaptionEnglish = '>>'
    CaptionGerman = '>>'
  end
  object btnAbout: TExtButton
    Left = 56
    Top = 480
    Width = 75
    Height = 25
    Caption = '&Info'
    TabOrder = 2
    OnClick = btnAboutClick
    CaptionEnglish = '&Info'
    CaptionGerman = '&Info'
  end
  object btnCancel: TExtButton
    Left = 200
    Top = 480
    Width = 75
    Height = 25
    Cancel = True
    Caption = '&Abbruch'
    TabOrder = 3
    OnClick = btnCancelClick
    CaptionEnglish = '&Cancel'
    CaptionGerman = '&Abbruch'
  end
  object btnApply: TExtButton
    Left = 283
    Top = 480
    Width = 75
    Height = 25
    Caption = #220'&bernehmen'
    Enabled = False
    TabOrder = 4
    OnClick = btnApplyClick
    CaptionEnglish = '&Apply'
    CaptionGerman = #220'&bernehmen'
  end
  object btnOk: TExtButton
    Left = 366
    Top = 480
    Width = 75
    Height = 25
    Caption = '&Ok'
    Default = True
    TabOrder = 5
    OnClick = btnOkClick
    CaptionEnglish = '&Ok'
    CaptionGerman = '&Ok'
  end
end
